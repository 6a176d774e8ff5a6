#include "app/sim/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/sim/run_timeline.h"
#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "mine/upgrade_button.h"
#include "services/adverts/ad_button.h"
#include "ui/hud/boss_info_panel.h"
#include "ui/hud/hud_manager.h"
#include "ui/hud/hud_panel.h"
#include "ui/hud/pass_panel.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/hero_info_panel.h"
#include "ui/panels/hero_panel.h"
#include "ui/panels/hot_ball_award_panel.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/reborn_rows.h"
#include "ui/panels/reborn_tips_panel.h"
#include "ui/panels/shop_panel.h"
#include "ui/panels/sign_panel.h"
#include "ui/panels/task_panel.h"
#include "ui/panels/turntable_panel.h"
#include "ui/panels/ui_buffs.h"
#include "ui/panels/upgrade_panel.h"
#include "ui/story/story_panel.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace game::sim {

std::vector<std::string> PlayerPaths::ShaftWidgets() {
    return {kRevive,     kUnlockGold,  kUnlockVideo, kDiamonds, kUpgrade,
            kUpgradeOne, kUpgradeFive, kUpgradeTen,  kDetail};
}

std::vector<std::string> PlayerPaths::SceneWidgets() {
    return {kMineView, kSwipeArea};
}

std::vector<std::pair<std::string, std::string>> PlayerPaths::PanelWidgets() {
    return {{"PassPanel", kBossButton},
            {"PassPanel", kJumpUp},
            {"PassPanel", kJumpDown},
            {"BossInfoPanel", kChallenge},
            {"BossInfoPanel", kClosePreview},
            {"HUDPanel", kCastleBar},
            {"HUDPanel", "group/turntableBtn"},
            {"HUDPanel", "group/rebornBtn"},
            {"HUDPanel", "dollar/cashOutBtn"},
            {"HUDPanel", "UIBuffs/buffNode/buttton"},
            {"TurntablePanel", "Window/wheelBtn"},
            {"TurntablePanel", "Window/closeBtn"},
            {"RebornPanel", "Window/openTips"},
            {"RebornPanel", "Window/chooseBtn"},
            {"RebornPanel", "Window/closeBtn"},
            {"RebornPanel", "tips/Box/freeBtn"},
            {"RebornPanel", "tips/Box/adBtn"},
            {"RebornPanel", "tips/Box/closeTips"},
            {"RebornTipsPanel", "Window/btn"},
            {"RebornTipsPanel", "Window/closeBtn"},
            {"CashOutPanel", "Window/closeBtn"}};
}

const std::vector<PlayerPaths::Popup>& PlayerPaths::Popups() {
    static const std::vector<Popup> popups{
        {"ResurrectionPanel", "Window/AdButton", "Window/reviveBtn"},
        {"OfflinePanel", "Window/adBtn", "Window/btn"},
        {"UpGoldPanel", "Window/adBtn", "Window/btn"},
    };
    return popups;
}

uint32_t DerivePlayerSeed(uint32_t runSeed) {
    // One step of SplitMix64: nearby run seeds give unrelated player seeds.
    uint64_t z = static_cast<uint64_t>(runSeed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

namespace {

double Now() {
    return engine::Runtime::Current().time();
}

engine::GameObject* Under(engine::GameObject* root, const char* path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// A button a person sees: on screen in the hierarchy, its component on.
engine::Button* Shown(engine::GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    auto* button = go->GetComponent<engine::Button>();
    return button && button->isActiveAndEnabled() ? button : nullptr;
}

bool Usable(engine::GameObject* go) {
    engine::Button* button = Shown(go);
    return button && button->IsInteractable();
}

// Whether another shown panel lies over this one (a higher layer, or later on the same layer), so that a
// tap on it lands on the panel above. The toast holder covers nothing.
bool Covered(const Vessmark::BaseUI* panel) {
    Vessmark::UIManager* ui = Vessmark::UIManager::Instance();
    const int layer = ui->FindUILayerInfo(panel);
    for (const Vessmark::BaseUI* p : ui->LivePanels()) {
        if (p == panel || !p->gameObject()->activeInHierarchy()) continue;
        if (p->gameObject()->name().rfind("Toast", 0) == 0) continue;
        // The guide's panel takes no pointer but with its cover, which the tutorial rule plays first.
        if (p->gameObject()->name().rfind(PlayerPaths::kGuidePanel, 0) == 0) continue;
        const int other = ui->FindUILayerInfo(p);
        if (other > layer ||
            (other == layer && p->transform()->GetSiblingIndex() > panel->transform()->GetSiblingIndex()))
            return true;
    }
    return false;
}

// The rectangle of the screen that the camera drawing the widget shows (the whole screen without one).
engine::Rect ViewOf(engine::GameObject* go) {
    const auto* canvas = go->GetComponentInParent<engine::Canvas>();
    const engine::Camera* camera = canvas ? canvas->rootCanvas()->eventCamera() : nullptr;
    if (camera) return camera->pixelRect();
    const engine::Runtime& rt = engine::Runtime::Current();
    return {0, 0, static_cast<float>(rt.screenWidth()), static_cast<float>(rt.screenHeight())};
}

// Inside the view, a few pixels in from its edges (a finger does not tap the very border).
bool InView(engine::GameObject* go) {
    if (!go) return false;
    constexpr float kMargin = 8;
    const engine::Rect view = ViewOf(go);
    const engine::Rect inner{view.x + kMargin, view.y + kMargin, view.width - 2 * kMargin,
                             view.height - 2 * kMargin};
    return inner.Contains(engine::EventSystem::ScreenPointOf(go));
}

// The shown panel of that class, or null.
template <class T>
engine::GameObject* ShownPanel() {
    // Through the panel manager: a search of the whole scene at every look cost the run a fifth of its
    // time. A scene whose manager holds no panel at all (a stand-in scene) is searched.
    Vessmark::UIManager* manager = Vessmark::UIManager::Instance();
    T* panel = manager->template FindUI<T>();
    if (!panel && manager->LivePanels().empty()) panel = engine::FindObjectOfType<T>();
    return panel && panel->gameObject()->activeInHierarchy() ? panel->gameObject() : nullptr;
}

// Where a monster's body shows on the screen: its place lifted by its depth, at the middle of its hit box;
// false when that is off the main camera's view.
bool BodyOnScreen(const Monster& monster, engine::Vector2* at) {
    const engine::Camera* main = engine::Camera::main();
    if (!main) return false;
    const engine::Vector3 place = monster.transform()->position();
    engine::Vector3 body = GameHelp::ConvertCoord3To2(place);
    if (const auto* box = monster.gameObject()->GetComponentInChildren<engine::BoxCollider>())
        body = body + (box->bounds().center - place);
    const engine::Vector3 screen = main->WorldToScreenPoint(body);
    *at = {screen.x, screen.y};
    return main->pixelRect().Contains(*at);
}

engine::InputEvent Pointer(engine::InputEvent::Kind kind, engine::Vector2 at) {
    engine::InputEvent e;
    e.kind = kind;
    e.position = at;
    return e;
}

}  // namespace

ScriptedPlayer::ScriptedPlayer(PlayerOptions options) : options_(options), random_(options.seed) {}

std::vector<engine::GameObject*> ScriptedPlayer::Shafts() const {
    std::vector<engine::GameObject*> shafts;
    for (int id = 1;; ++id) {
        engine::GameObject* shaft = engine::GameObject::Find(PlayerPaths::kShaftPrefix + std::to_string(id));
        if (!shaft) break;
        shafts.push_back(shaft);
    }
    return shafts;
}

void ScriptedPlayer::BeforeFrame() {
    WatchFalls();
    if (gesture_.empty() && heldHero_ != 0) SettleHold();
    if (gesture_.empty()) {
        if (Now() + 1e-9 < nextLook_) return;
        Look();
    }
    if (!gesture_.empty()) {
        for (const auto& e : gesture_.front())
            engine::Input::Get().Queue(e);
        gesture_.pop_front();
    }
    if (gesture_.empty()) {
        std::uniform_real_distribution<double> wait(options_.waitMin, options_.waitMax);
        nextLook_ = Now() + wait(random_);
    }
}

void ScriptedPlayer::Look() {
    if (Prologue()) return;
    if (Guide()) return;
    if (Preview()) return;
    if (Popups()) return;
    if (ShaftAndBallPopups()) return;
    if (SignIn()) return;
    // A boss while the castle stands well comes before the panels' errands.
    if (Boss()) return;
    if (Tasks()) return;
    if (Shop()) return;
    if (Settings()) return;
    if (Progress()) return;
    if (HeroScreens()) return;
    if (LevelUp()) return;
    if (Revive()) return;
    if (Swipe()) return;
    if (NextShaft()) return;
    if (Diamonds()) return;
    if (ShaftDetail()) return;
    Upgrade();
}

void ScriptedPlayer::Gesture(engine::Vector2 from, engine::Vector2 to, int moves, int holds) {
    using Kind = engine::InputEvent::Kind;
    gesture_.push_back({Pointer(Kind::PointerDown, from)});
    for (int i = 1; i <= moves; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(moves);
        gesture_.push_back({Pointer(Kind::PointerMove, from + (to - from) * t)});
    }
    for (int i = 0; i < holds; ++i)
        gesture_.push_back({Pointer(Kind::PointerMove, to)});
    gesture_.push_back({Pointer(Kind::PointerUp, to)});
}

void ScriptedPlayer::Tap(engine::GameObject* target, const std::string& kind) {
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(target);
    Gesture(at, at, 0, 2);
    ++actions_["tap:" + kind];
    lastKind_ = kind;
}

float ScriptedPlayer::CastleBar() {
    engine::GameObject* hud = ShownPanel<HUDPanel>();
    engine::GameObject* bar = Under(hud, PlayerPaths::kCastleBar);
    const auto* slider = bar ? bar->GetComponent<engine::Slider>() : nullptr;
    return slider && bar->activeInHierarchy() ? slider->value() : -1.f;
}

bool ScriptedPlayer::DragTowards(engine::GameObject* target) {
    engine::GameObject* surface = engine::GameObject::Find(PlayerPaths::kMineView);
    if (!surface || !surface->activeInHierarchy()) return false;
    const engine::Rect view = ViewOf(target);
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(target);
    const engine::Vector2 centre = view.center();
    // Dragging up brings what lies below into view; a person drags at most most of the view at once and
    // holds still before lifting, so the view does not fling past.
    const float away = centre.y - at.y;  // above 0: below the view's centre
    const bool jumped = lastKind_ == "jump-up" || lastKind_ == "jump-down";
    if (jumped && Now() - lastJump_ < 3) return true;  // the view still glides: wait for it
    if (!jumped && std::fabs(away) > view.height) {
        // Far away: the stage overlay's jump button towards it, when it shows one.
        const bool down = away > 0;
        engine::GameObject* jump =
            Under(ShownPanel<PassPanel>(), down ? PlayerPaths::kJumpDown : PlayerPaths::kJumpUp);
        if (Usable(jump)) {
            Tap(jump, down ? "jump-down" : "jump-up");
            lastJump_ = Now();
            return true;
        }
    }
    const float distance = std::clamp(away, -0.8f * view.height, 0.8f * view.height);
    const engine::Vector2 from{centre.x, centre.y - distance / 2};
    Gesture(from, {centre.x, centre.y + distance / 2}, 6, 3);
    ++actions_["drag:mine-view"];
    lastKind_ = "drag";
    return true;
}

bool ScriptedPlayer::Preview() {
    engine::GameObject* preview = ShownPanel<BossInfoPanel>();
    if (!preview) return false;
    // A panel opened over it (the day's sign-in and what it gives) takes the taps: the rules for that
    // panel play it first.
    if (const auto* panel = preview->GetComponent<Vessmark::BaseUI>(); panel && Covered(panel)) return false;
    engine::GameObject* challenge = Under(preview, PlayerPaths::kChallenge);
    if (CastleBar() > 0.5f && !BossBarred() && Usable(challenge)) {
        challengeAttack_ = PlacedHeroAttack();
        Tap(challenge, "challenge-boss");
        return true;
    }
    engine::GameObject* close = Under(preview, PlayerPaths::kClosePreview);
    if (!Usable(close)) return false;
    Tap(close, "close-boss-preview");
    return true;
}

bool ScriptedPlayer::BossBarred() {
    if (lostBossLevel_ == 0) return false;
    if (PlayerData::Instance().GetChallengeBossLevel() != lostBossLevel_ ||
        static_cast<double>(PlacedHeroAttack()) >= kBossRetryAttack * static_cast<double>(lostBossAttack_))
        lostBossLevel_ = 0;
    return lostBossLevel_ != 0;
}

bool ScriptedPlayer::Boss() {
    if (CastleBar() <= 0.5f || BossBarred()) return false;
    // Not through a dialog's dim cover: the open panel is played first.
    engine::GameObject* cover = Vessmark::UIManager::Instance()->mask();
    if (cover && cover->activeInHierarchy()) return false;
    engine::GameObject* button = Under(ShownPanel<PassPanel>(), PlayerPaths::kBossButton);
    if (!Usable(button) || !InView(button)) return false;
    Tap(button, "boss");
    return true;
}

bool ScriptedPlayer::Popups() {
    Vessmark::UIManager* ui = Vessmark::UIManager::Instance();
    for (const PlayerPaths::Popup& popup : PlayerPaths::Popups()) {
        Vessmark::BaseUI* panel = ui->FindUI(popup.panel);
        if (!panel || !panel->gameObject()->activeInHierarchy()) {
            popupChoice_.erase(popup.panel);
            continue;
        }
        engine::GameObject* root = panel->gameObject();
        // A screen opened above it (a hero detail on layer 5 over the revive panel) takes the taps: a
        // person closes it first.
        const int layer = ui->FindUILayerInfo(panel);
        for (Vessmark::BaseUI* other : ui->LivePanels()) {
            if (other == panel || !other->gameObject()->activeInHierarchy() ||
                ui->FindUILayerInfo(other) <= layer)
                continue;
            if (engine::GameObject* close = Under(other->gameObject(), PlayerPaths::kClose); Usable(close)) {
                Tap(close, "close-cover");
                return true;
            }
        }
        // One opened later on its own layer, or without a close button, is played first by the rules for it:
        // a tap here would land on it.
        if (Covered(panel)) continue;
        engine::GameObject* video = Under(root, popup.video);
        // A video under way: its result decides.
        if (const auto* ad = video ? video->GetComponent<ADButton>() : nullptr; ad && ad->playing)
            return true;
        if (Usable(video)) {
            auto choice = popupChoice_.find(popup.panel);
            if (choice == popupChoice_.end()) {
                std::bernoulli_distribution watch(options_.videoRate);
                choice = popupChoice_.emplace(popup.panel, watch(random_)).first;
            }
            if (choice->second) {
                Tap(video, std::string("video:") + popup.panel);
                return true;
            }
        }
        engine::GameObject* plain = Under(root, popup.plain);
        if (Usable(plain)) {
            Tap(plain, std::string("collect:") + popup.panel);
            return true;
        }
        // Shown but nothing to press yet (the plain button waits): the popup covers the rest, so wait.
        return true;
    }
    return false;
}

bool ScriptedPlayer::LevelUp() {
    Vessmark::BaseUI* hud = Vessmark::UIManager::Instance()->FindUI("HUDPanel");
    if (!hud || !hud->gameObject()->activeInHierarchy()) return false;
    engine::GameObject* button = Under(hud->gameObject(), PlayerPaths::kLevelUpButton);
    if (!Usable(button)) return false;
    Tap(button, "level-up");
    return true;
}

bool ScriptedPlayer::Revive() {
    for (engine::GameObject* shaft : Shafts()) {
        engine::GameObject* button = Under(shaft, PlayerPaths::kRevive);
        if (!Shown(button)) continue;
        if (!InView(button)) return DragTowards(button);
        if (!Usable(button)) return false;
        Tap(button, "revive");
        return true;
    }
    return false;
}

// ---- the progression panels

namespace {

// A panel a person sees: shown and on screen.
template <class T>
T* OpenPanel(const char* name) {
    auto* panel = dynamic_cast<T*>(Vessmark::UIManager::Instance()->FindUI(name));
    return panel && panel->gameObject()->activeInHierarchy() ? panel : nullptr;
}

engine::GameObject* ObjectOf(const engine::Component* c) {
    return c ? c->gameObject() : nullptr;
}

}  // namespace

bool ScriptedPlayer::SignIn() {
    // The received-items popup stands in front of whatever opened it (unless a sign-in came up over it).
    if (Vessmark::BaseUI* got = OpenPanel<Vessmark::BaseUI>("GetPanel"); got && !Covered(got)) {
        engine::GameObject* close = Under(got->gameObject(), "Window/close_btn");
        if (!close) close = Under(got->gameObject(), "close_btn");
        if (!Usable(close)) return true;  // wait for its entries to come in
        Tap(close, "get-close");
        return true;
    }
    auto* sign = OpenPanel<SignPanel>("SignPanel");
    if (!sign) return false;
    if (engine::GameObject* get = ObjectOf(sign->getBtn.get()); Usable(get)) {
        Tap(get, "sign-in");
        return true;
    }
    if (engine::GameObject* close = ObjectOf(sign->clsBtn.get()); Usable(close)) {
        Tap(close, "sign-close");
        return true;
    }
    return false;
}

bool ScriptedPlayer::Tasks() {
    if (auto* tasks = OpenPanel<TaskPanel>("TaskPanel")) {
        for (const auto& h : tasks->items()) {
            engine::GameObject* claim = h.get() ? ObjectOf(h->btn.get()) : nullptr;
            if (Usable(claim) && InView(claim)) {
                Tap(claim, "task-claim");
                return true;
            }
        }
        const bool onDaily = tasks->tasktag == TaskState::Daily;
        engine::GameObject* other = ObjectOf(onDaily ? tasks->achievement_btn.get() : tasks->daily_btn.get());
        const engine::GameObject* dot =
            onDaily ? tasks->achievement_red_point.get() : tasks->daily_red_point.get();
        if (dot && dot->activeInHierarchy() && Usable(other)) {
            Tap(other, "task-tab");
            return true;
        }
        engine::GameObject* close = Under(tasks->gameObject(), "closeBtn");
        if (!Usable(close)) return false;
        Tap(close, "task-close");
        return true;
    }
    auto* hud = OpenPanel<HUDPanel>("HUDPanel");
    engine::GameObject* dot = hud ? Under(hud->gameObject(), "group/taskBtn/tastRedDot") : nullptr;
    engine::GameObject* open = hud ? Under(hud->gameObject(), "group/taskBtn") : nullptr;
    if (!dot || !dot->activeInHierarchy() || !Usable(open) || Now() < taskRetry_) return false;
    // A tap that opened nothing is not repeated at once.
    taskRetry_ = Now() + 30;
    Tap(open, "task-open");
    return true;
}

bool ScriptedPlayer::Shop() {
    if (auto* shop = OpenPanel<ShopPanel>("ShopPanel")) {
        engine::GameObject* close = Under(shop->gameObject(), "closeBtn");
        if (!Usable(close)) return false;
        Tap(close, "shop-close");
        return true;
    }
    if (Now() - lastShop_ < options_.shopEvery) return false;
    auto* hud = OpenPanel<HUDPanel>("HUDPanel");
    engine::GameObject* open = hud ? Under(hud->gameObject(), "group/shopBtn") : nullptr;
    if (!Usable(open)) return false;
    lastShop_ = Now();
    Tap(open, "shop-open");
    return true;
}

bool ScriptedPlayer::Settings() {
    if (engine::GameObject* panel = ShownPanelNamed("SettingPanel")) {
        engine::GameObject* music = Under(panel, "Window/miusc");
        if (settingsTaps_ < 2 && music && music->activeInHierarchy()) {
            ++settingsTaps_;
            Tap(music, "music-switch");
            return true;
        }
        engine::GameObject* close = Under(panel, "Window/closeBtn");
        if (!Usable(close)) return true;  // the panel still comes in
        Tap(close, "settings-close");
        return true;
    }
    if (settingsOpened_ || Now() < options_.settingsAfter) return false;
    engine::GameObject* hud = ShownPanelNamed("HUDPanel");
    engine::GameObject* open = hud ? Under(hud, "group/settingBtn") : nullptr;
    if (!Usable(open)) return false;
    engine::GameObject* cover = Vessmark::UIManager::Instance()->mask();
    if (cover && cover->activeInHierarchy()) return false;
    settingsOpened_ = true;
    settingsTaps_ = 0;
    Tap(open, "settings-open");
    return true;
}

bool ScriptedPlayer::Swipe() {
    if (Now() - lastSwipe_ < options_.swipeEvery - 1e-9) return false;
    if (!CreatureManager::HasInstance() || !GameWorld::HasInstance()) return false;
    const Battlefield* castle = GameWorld::Instance()->Battlefield();
    engine::GameObject* area = engine::GameObject::Find(PlayerPaths::kSwipeArea);
    if (!castle || !area || !area->activeInHierarchy()) return false;
    const float castleX = castle->transform()->position().x;
    const Monster* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (const auto& handle : CreatureManager::Instance()->creatures) {
        const auto* monster = dynamic_cast<const Monster*>(handle.get());
        if (!monster || monster->IsDead() || monster->IsDestroy) continue;
        const float away = std::fabs(monster->transform()->position().x - castleX);
        if (away <= options_.swipeReach && away < best) {
            best = away;
            nearest = monster;
        }
    }
    engine::Vector2 at;
    if (!nearest || !BodyOnScreen(*nearest, &at)) return false;
    // Across it, a little downwards, as a thumb strikes.
    constexpr float kHalf = 110;
    Gesture({at.x - kHalf, at.y + kHalf / 4}, {at.x + kHalf, at.y - kHalf / 4}, 6, 0);
    lastSwipe_ = Now();
    ++actions_["swipe"];
    lastKind_ = "swipe";
    return true;
}

bool ScriptedPlayer::Prologue() {
    // Through the panel manager: a search of every component at each look cost a fresh run a fifth of
    // its time.
    engine::GameObject* shown = ShownPanel<StoryPanel>();
    auto* panel = shown ? shown->GetComponent<StoryPanel>() : nullptr;
    if (!panel || panel->closed()) return false;
    if (!prologueDrawn_) {
        prologueDrawn_ = true;
        std::uniform_real_distribution<double> unit(0, 1);
        prologueSkip_ = unit(random_) < options_.storySkipRate;
        // Within the timelines' 10 s, so a skipping player skips.
        prologueSkipAt_ = Now() + 10 * unit(random_);
    }
    engine::GameObject* skip = panel->skipBtn.get() ? panel->skipBtn->gameObject() : nullptr;
    if (prologueSkip_ && Now() >= prologueSkipAt_ && Usable(skip)) {
        Tap(skip, "story-skip");
        return true;
    }
    const engine::Graphic* mask = panel->mask.get();
    const Monster* monster = StoryMonstory::Monster();
    engine::Vector2 at;
    if (!prologueSkip_ && (!mask || !mask->raycastTarget) && monster && !monster->IsDead() &&
        !monster->IsDestroy && BodyOnScreen(*monster, &at)) {
        constexpr float kHalf = 110;
        Gesture({at.x - kHalf, at.y + kHalf / 4}, {at.x + kHalf, at.y - kHalf / 4}, 6, 0);
        ++actions_["swipe:story"];
        lastKind_ = "swipe:story";
        return true;
    }
    // The mask takes every touch (or the monster is on its way out): nothing to do but watch.
    return true;
}

bool ScriptedPlayer::NextShaft() {
    const std::vector<engine::GameObject*> shafts = Shafts();
    for (size_t i = 0; i < shafts.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        engine::GameObject* gold = Under(shafts[i], PlayerPaths::kUnlockGold);
        engine::GameObject* video = Under(shafts[i], PlayerPaths::kUnlockVideo);
        if (!Shown(gold) && !Shown(video)) continue;
        // The offer is here now: a choice drawn for another shaft's offer is spent.
        std::erase_if(videoChoice_, [id](const auto& entry) { return entry.first != id; });
        engine::GameObject* seen = Shown(gold) ? gold : video;
        if (!InView(seen)) return DragTowards(seen);
        if (Usable(gold) && InView(gold)) {
            Tap(gold, "unlock-gold");
            return true;
        }
        if (!Usable(video) || !InView(video)) return false;
        auto choice = videoChoice_.find(id);
        if (choice == videoChoice_.end()) {
            std::bernoulli_distribution watch(options_.videoRate);
            choice = videoChoice_.emplace(id, watch(random_)).first;
        }
        if (!choice->second) return false;
        Tap(video, "unlock-video");
        return true;
    }
    return false;
}

bool ScriptedPlayer::Diamonds() {
    for (engine::GameObject* shaft : Shafts()) {
        engine::GameObject* button = Under(shaft, PlayerPaths::kDiamonds);
        if (Usable(button) && InView(button)) {
            Tap(button, "collect-diamonds");
            return true;
        }
    }
    return false;
}

bool ScriptedPlayer::Upgrade() {
    engine::GameObject* cheapest = nullptr;
    engine::GameObject* away = nullptr;
    double price = std::numeric_limits<double>::max();
    for (engine::GameObject* shaft : Shafts()) {
        for (const char* quick : {PlayerPaths::kUpgradeTen, PlayerPaths::kUpgradeFive}) {
            engine::GameObject* button = Under(shaft, quick);
            if (Usable(button) && InView(button)) {
                Tap(button, quick == PlayerPaths::kUpgradeTen ? "upgrade-x10" : "upgrade-x5");
                return true;
            }
        }
        engine::GameObject* one = Under(shaft, PlayerPaths::kUpgradeOne);
        engine::GameObject* holder = Under(shaft, PlayerPaths::kUpgrade);
        const auto* upgrade = holder ? holder->GetComponent<UpgradeButton>() : nullptr;
        if (upgrade && Usable(one) && !InView(one) && !away) away = one;
        if (!upgrade || !Usable(one) || !InView(one)) continue;
        const double need = upgrade->NeedGolds()[0];
        if (need > 0 && need < price) {
            price = need;
            cheapest = one;
        }
    }
    // Nothing in view to buy, but the gold pays a level of a shaft above or below: a person scrolls there
    // (a shaft just opened deep down starts at level 1 and pays best).
    if (!cheapest) return away && DragTowards(away);
    Tap(cheapest, "upgrade");
    return true;
}

// ---- the progress panels
// --------------------------------------------------------------------------------

namespace {

// The shown panel of that class, or null.
Vessmark::BaseUI* ShownUI(std::string_view name) {
    Vessmark::BaseUI* p = Vessmark::UIManager::Instance()->FindUI(name);
    return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
}

engine::GameObject* At(Vessmark::BaseUI* panel, const char* path) {
    return panel ? Under(panel->gameObject(), path) : nullptr;
}

}  // namespace

namespace {
bool PlacedLevelDue(double margin);
}  // namespace

bool ScriptedPlayer::RebornWanted() {
    const PlayerData& pd = PlayerData::Instance();
    const int mark =
        pd.GetHighestUnlockLevel() * 1000000 + pd.GetBattlefieldLevel() * 1000 + pd.GetPlayerLevel();
    if (mark != progressMark_) {
        progressMark_ = mark;
        progressSince_ = Now();
    }
    const int times = pd.GetRebornTimes();
    const int gates = static_cast<int>(std::size(RebornPanel::kLevelNeeded));
    if (times >= 0 && times < gates && pd.GetPlayerLevel() < RebornPanel::kLevelNeeded[times]) return false;
    // Falls in a row: the run has hit its wall, and a person starts again rather than fall once more.
    const int falls = FallsWithin(options_.rebornFallWindow);
    const int reward = RebornPanel::GetRebornDiamond();
    const bool wanted = reward > 0 && (reward >= options_.rebornMinReward ||
                                       Now() - progressSince_ >= options_.stallSeconds ||
                                       (options_.rebornFalls > 0 && falls >= options_.rebornFalls));
    // A rebirth takes the gold: the levels it already pays for on placed heroes are bought first, for a
    // while at most (a hero screen it cannot reach never holds the rebirth back for good).
    if (!wanted || !PlacedLevelDue(options_.goldMargin)) {
        spendSince_ = -1;
        return wanted;
    }
    if (spendSince_ < 0) spendSince_ = Now();
    return Now() - spendSince_ >= options_.spendBeforeReborn;
}

void ScriptedPlayer::WatchFalls() {
    const int state = PlayerData::Instance().GetPlayerState();
    if (state == -1 && lastState_ != -1) {
        falls_.push_back(Now());
        // A boss still standing when the castle fell beat it: that boss waits for stronger heroes.
        if (CreatureManager* creatures = CreatureManager::Instance()) {
            for (const auto& handle : creatures->creatures) {
                const Creature* c = handle.get();
                if (c && !c->IsDead() && dynamic_cast<const game::Boss*>(c)) {
                    lostBossLevel_ = PlayerData::Instance().GetChallengeBossLevel();
                    lostBossAttack_ = challengeAttack_;
                    break;
                }
            }
        }
    }
    lastState_ = state;
}

int ScriptedPlayer::FallsWithin(double seconds) {
    while (!falls_.empty() && falls_.front() < Now() - seconds)
        falls_.pop_front();
    if (PlayerData::Instance().GetRebornTimes() != fallsRun_) {
        fallsRun_ = PlayerData::Instance().GetRebornTimes();
        falls_.clear();  // a new run starts with a clean slate
    }
    return static_cast<int>(falls_.size());
}

bool ScriptedPlayer::Progress() {
    const PlayerData& pd = PlayerData::Instance();
    const bool wanted = RebornWanted();
    // An attribute level it can pay for and still keep the castle's reserve.
    auto affordable = [&](int id) {
        const RebornConfig* row = id >= 1 && id <= RebornRowCount() ? RebornRow(id) : nullptr;
        const int price = row ? NextPrice(*row, pd.GetRebornLevel(id)) : -1;
        return price > 0 && pd.GetDiamond() > price + options_.castleReserve;
    };

    if (auto* wheel = dynamic_cast<TurntablePanel*>(ShownUI("TurntablePanel"))) {
        if (!wheel->isPause) return true;  // the prize comes
        if (engine::GameObject* free = At(wheel, "Window/wheelBtn"); Usable(free)) {
            Tap(free, "spin-free");
            ++progress_.spins;
            return true;
        }
        if (engine::GameObject* close = At(wheel, "Window/closeBtn"); Usable(close)) {
            Tap(close, "close-wheel");
            return true;
        }
        return false;
    }
    // The panel on top first: the detail opens over the chooser, both over the rebirth panel.
    if (auto* detail = dynamic_cast<RebornTipsPanel*>(ShownUI("RebornTipsPanel"))) {
        const int level = pd.GetRebornLevel(detail->id);
        const bool take =
            level == 0 ? pd.GetRebornBuffTime() > 0 && pd.GetRebornTimes() > 0 : affordable(detail->id);
        engine::GameObject* target = At(detail, take ? "Window/btn" : "Window/closeBtn");
        if (!Usable(target)) target = At(detail, "Window/closeBtn");
        if (!Usable(target)) return false;
        Tap(target, take ? "attribute" : "close-attribute");
        return true;
    }
    if (auto* chooser = dynamic_cast<AbschosePanel*>(ShownUI("AbschosePanel"))) {
        if (!chooser->buffs.empty() && Usable(chooser->buffs.front().get())) {
            Tap(chooser->buffs.front().get(), "choose-attribute");
            return true;
        }
        // Nothing left to choose: the chooser is closed rather than left on top.
        if (engine::GameObject* close = At(chooser, "Window/closeBtn"); Usable(close)) {
            Tap(close, "close-chooser");
            return true;
        }
        return false;
    }
    if (auto* reborn = dynamic_cast<RebornPanel*>(ShownUI("RebornPanel"))) {
        if (GameWorld::HasInstance() && GameWorld::Instance()->IsReborning()) return true;  // the wait
        if (reborn->tips.get() && reborn->tips->activeSelf()) {
            // The tutorial opens the confirmation at the first gate; a player not done with the run says no.
            if (!wanted) {
                Tap(At(reborn, "tips/Box/closeTips"), "close-reborn-tips");
                return true;
            }
            std::bernoulli_distribution video(options_.videoRate);
            engine::GameObject* ad = At(reborn, "tips/Box/adBtn");
            const bool byVideo = Usable(ad) && video(random_);
            Tap(byVideo ? ad : At(reborn, "tips/Box/freeBtn"), byVideo ? "reborn-video" : "reborn");
            progress_.rebirthRewards += byVideo ? 2 * reborn->reborn : reborn->reborn;
            return true;
        }
        // A choice is open while some attribute is not owned yet: the chooser lists only those.
        const bool choosable = static_cast<int>(pd.GetRebornBuffList({}).size()) < RebornRowCount();
        if (pd.GetRebornBuffTime() > 0 && pd.GetRebornTimes() > 0 && choosable) {
            Tap(At(reborn, "Window/chooseBtn"), "chooser");
            return true;
        }
        for (const auto& row : reborn->items) {
            RebornItem* item = row.get();
            if (item && affordable(item->id) && Usable(item->gameObject())) {
                Tap(item->gameObject(), "attribute-row");
                return true;
            }
        }
        if (wanted) {
            Tap(At(reborn, "Window/openTips"), "reborn-tips");
            return true;
        }
        Tap(At(reborn, "Window/closeBtn"), "close-reborn");
        return true;
    }
    if (Vessmark::BaseUI* out = ShownUI("CashOutPanel")) {
        Tap(At(out, "Window/closeBtn"), "close-cash-out");
        return true;
    }
    Vessmark::BaseUI* hud = ShownUI("HUDPanel");
    if (!hud) return false;
    // Only the display itself: another panel above it covers the buttons. The toast's panel stays up once a
    // toast has shown and covers nothing (its messages take no pointer).
    for (Vessmark::BaseUI* p : Vessmark::UIManager::Instance()->LivePanels()) {
        // The guide's panel takes no pointer without its cover (the tutorial rule plays that first).
        if (p->gameObject()->name().rfind(PlayerPaths::kGuidePanel, 0) == 0) continue;
        if (p != hud && !dynamic_cast<Vessmark::Toast*>(p) && p->gameObject()->activeInHierarchy() &&
            Vessmark::UIManager::Instance()->FindUILayerInfo(p) >= 4)
            return false;
    }
    // One video an offer: the button stays clickable after a failed video, and a person does not
    // tap it again and again.
    if (engine::GameObject* offer = At(hud, "UIBuffs/buffNode/buttton"); Usable(offer)) {
        const auto* buffs = At(hud, "UIBuffs") ? At(hud, "UIBuffs")->GetComponent<UIBuffs>() : nullptr;
        const float offerEnds = buffs ? buffs->deadTime : 0;
        if (offerEnds != buffOfferTapped_) {
            buffOfferTapped_ = offerEnds;
            Tap(offer, "buff-offer");
            return true;
        }
    }
    const int highest = pd.GetPlayerHighestLevel();
    if (highest >= 4 && pd.GetTurntabTimes() <= 0) {
        if (engine::GameObject* wheel = At(hud, "group/turntableBtn"); Usable(wheel)) {
            Tap(wheel, "wheel");
            return true;
        }
    }
    // A pending choice counts while some attribute is left to choose (the chooser lists only those).
    bool attributes = pd.GetRebornBuffTime() > 0 && pd.GetRebornTimes() > 0 &&
                      static_cast<int>(pd.GetRebornBuffList({}).size()) < RebornRowCount();
    for (int id : pd.GetRebornBuffList({}))
        attributes = attributes || affordable(id);
    if (highest >= 10 && (wanted || attributes)) {
        if (engine::GameObject* button = At(hud, "group/rebornBtn"); Usable(button)) {
            Tap(button, "reborn-panel");
            return true;
        }
    }
    if (Now() >= nextCashOut_) {
        nextCashOut_ = Now() + options_.cashOutEvery;
        if (engine::GameObject* cash = At(hud, "dollar/cashOutBtn"); Usable(cash)) {
            Tap(cash, "cash-out");
            return true;
        }
    }
    return false;
}

// ---- the hero and castle screens ----------------------------------------------------------------------

namespace {

// The panel of that name while it shows.
engine::GameObject* OpenPanel(const char* name) {
    Vessmark::UIManager* manager = Vessmark::UIManager::Instance();
    Vessmark::BaseUI* panel = manager ? manager->FindUI(name) : nullptr;
    return panel && panel->gameObject()->activeInHierarchy() ? panel->gameObject() : nullptr;
}

// Unlocked heroes that live and stand on no slot (a person knows their heroes).
bool HeroToPlace() {
    const PlayerData& pd = PlayerData::Instance();
    for (const HeroData* h : HeroDataManager::Instance().GetHeroUnlockList()) {
        if (!h->IsDead() && !pd.IsHeroUse(h->hero_id)) return true;
    }
    return false;
}

bool Placed(int heroId) {
    return PlayerData::Instance().IsHeroUse(heroId);
}

// What decides where a hero can go: the castle level (the open slots), the slots' heroes and the living
// heroes on none.
std::vector<int> PlacementMark() {
    const PlayerData& pd = PlayerData::Instance();
    std::vector<int> mark = pd.LoadHeroUseList();
    mark.push_back(pd.GetBattlefieldLevel());
    for (const HeroData* h : HeroDataManager::Instance().GetHeroUnlockList()) {
        if (!h->IsDead() && !pd.IsHeroUse(h->hero_id)) mark.push_back(h->hero_id);
    }
    return mark;
}

// The price on the detail's level-up button, as the growth row gives it.
double LevelPrice(int heroId) {
    const HeroData* h =
        HeroDataManager::Instance().LoadHeroList().size() >= static_cast<size_t>(heroId) && heroId > 0
            ? &HeroDataManager::Instance().LoadHeroList()[static_cast<size_t>(heroId - 1)]
            : nullptr;
    const HeroConfig* hc = GameDataHelp::Instance().GetHeroConfig(heroId);
    if (!h || !hc || h->hero_level < 1 || h->hero_level > static_cast<int>(hc->growthConfig.size()))
        return -1;
    return hc->growthConfig[static_cast<size_t>(h->hero_level - 1)]->gold;
}

// A level of a placed hero that the gold pays more than `margin` times over.
bool PlacedLevelDue(double margin) {
    PlayerData& pd = PlayerData::Instance();
    for (const HeroData& h : HeroDataManager::Instance().LoadHeroList()) {
        const HeroConfig* hc = GameDataHelp::Instance().GetHeroConfig(h.hero_id);
        if (!hc || !h.is_unlock || !Placed(h.hero_id) || h.star < 1 ||
            h.star > static_cast<int>(hc->starConfig.size()))
            continue;
        const double price = LevelPrice(h.hero_id);
        if (price > 0 && h.hero_level < hc->starConfig[static_cast<size_t>(h.star - 1)]->levelLimit &&
            pd.GetGold2() > margin * price)
            return true;
    }
    return false;
}

// What the collection offers that the player takes, one entry a hero (id x 4 + 1 unlock, 2 star, 3 level):
// an unlock, a star, or a level of a placed hero it can pay more than `margin` times over (a person reads
// it off the cards and their prices).
std::vector<int> DueHeroes(double margin) {
    std::vector<int> due;
    PlayerData& pd = PlayerData::Instance();
    for (const HeroData& h : HeroDataManager::Instance().LoadHeroList()) {
        const HeroConfig* hc = GameDataHelp::Instance().GetHeroConfig(h.hero_id);
        if (!hc) continue;
        if (!h.is_unlock) {
            if (h.unlock_debris >= hc->itemNum) due.push_back(h.hero_id * 4 + 1);
            continue;
        }
        if (h.star < 1 || h.star > 5 || h.star > static_cast<int>(hc->starConfig.size())) continue;
        const StarConfig* star = hc->starConfig[static_cast<size_t>(h.star - 1)];
        if (h.star < 5 && h.star_debris >= star->itemNum && pd.GetDiamond() >= star->diamod) {
            due.push_back(h.hero_id * 4 + 2);
            continue;
        }
        const double price = LevelPrice(h.hero_id);
        if (Placed(h.hero_id) && price > 0 && h.hero_level < star->levelLimit &&
            pd.GetGold2() > margin * price)
            due.push_back(h.hero_id * 4 + 3);
    }
    return due;
}

bool StarDue(int heroId, const std::vector<int>& due) {
    return std::find(due.begin(), due.end(), heroId * 4 + 2) != due.end();
}

}  // namespace

bool ScriptedPlayer::SlotIdle(const std::string& slot) {
    std::vector<int> mark = PlacementMark();
    if (mark != idleMark_) {
        idleMark_ = std::move(mark);
        idleSlots_.clear();
    }
    return std::find(idleSlots_.begin(), idleSlots_.end(), slot) != idleSlots_.end();
}

bool ScriptedPlayer::CloseScreen(engine::GameObject* panel, const std::string& kind) {
    engine::GameObject* close = Under(panel, PlayerPaths::kClose);
    if (!Usable(close)) return false;
    Tap(close, "close-" + kind);
    return true;
}

void ScriptedPlayer::Hold(engine::GameObject* target, double seconds, const std::string& kind) {
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(target);
    const int frames = std::max(2, static_cast<int>(std::lround(seconds * 30)));
    Gesture(at, at, 0, frames);
    ++actions_["press:" + kind];
}

void ScriptedPlayer::SettleHold() {
    const auto& roster = HeroDataManager::Instance().LoadHeroList();
    const auto index = static_cast<size_t>(heldHero_ - 1);
    if (heldHero_ > 0 && index < roster.size()) {
        ++progress_.heroHolds;
        progress_.heroLevelsByHold += std::max(0, roster[index].hero_level - heldFrom_);
    }
    heldHero_ = 0;
}

bool ScriptedPlayer::HeroScreens() {
    if (engine::GameObject* p = OpenPanel("PreviewPanel")) return CloseScreen(p, "preview");
    if (engine::GameObject* p = OpenPanel("HeroInfoPanel")) return InHeroDetail(p);
    if (engine::GameObject* p = OpenPanel("HeroChoosePanel")) {
        slotTaps_ = 0;
        return InPicker(p);
    }
    if (engine::GameObject* p = OpenPanel("CastlePanel")) return InCastle(p);
    if (engine::GameObject* p = OpenPanel("HeroPanel")) return InCollection(p);
    if (Now() + 1e-9 < screensNext_) return false;
    return OpenScreens();
}

bool ScriptedPlayer::OpenScreens() {
    // An open slot over the battlefield, with a hero to put there.
    if (HeroToPlace()) {
        if (auto* overlay = engine::FindObjectOfType<HUDManager>()) {
            for (const auto& handle : overlay->addBtns()) {
                engine::Button* b = handle.get();
                engine::GameObject* add = b ? Under(b->gameObject(), "add") : nullptr;
                if (!add || !add->activeInHierarchy() || !Usable(b->gameObject()) || !InView(b->gameObject()))
                    continue;
                const std::string slot = "add_" + std::to_string(&handle - overlay->addBtns().data());
                if (SlotIdle(slot)) continue;
                // Taps that opened no picker (the slot lies under another widget) are not repeated for a
                // while: the castle panel's rows place the hero as well.
                if (slotTaps_ >= 3 && Now() < slotTapsPause_) continue;
                if (slotTaps_ >= 3) slotTaps_ = 0;
                if (++slotTaps_ >= 3) slotTapsPause_ = Now() + 120;
                pickerSlot_ = slot;
                Tap(b->gameObject(), "slot-add");
                return true;
            }
        }
    }
    engine::GameObject* hud = OpenPanel("HUDPanel");
    if (!hud) return false;
    engine::GameObject* heroDot = Under(hud, PlayerPaths::kHeroDot);
    engine::GameObject* heroBtn = Under(hud, PlayerPaths::kHeroButton);
    // A dot it looked into and found nothing to do behind (a hero it does not level) is not followed
    // again until it goes out; otherwise it would keep the castle waiting.
    const bool dot = heroDot && heroDot->activeInHierarchy();
    if (!dot) heroDotIdle_ = false;
    // Nor is a due hero the collection was found to offer nothing for (its button would starve the castle's).
    const std::vector<int> due = DueHeroes(options_.goldMargin);
    const bool heroDue = !due.empty() && due != heroDueIdle_;
    if (((dot && !heroDotIdle_) || heroDue) && Usable(heroBtn)) {
        detailSeen_.clear();
        collectionActed_ = false;
        Tap(heroBtn, "hero-panel");
        return true;
    }
    engine::GameObject* castleDot = Under(hud, PlayerPaths::kCastleDot);
    engine::GameObject* castleBtn = Under(hud, PlayerPaths::kCastleButton);
    // The dot says the diamonds pay; the player also keeps its reserve (it knows the price it saw).
    const PlayerData& pd = PlayerData::Instance();
    const BattlefieldCfg* next = GameDataHelp::Instance().GetBattlefieldModelConfig(pd.GetBattlefieldLevel());
    const bool castleDue = castleDot && castleDot->activeInHierarchy() && next &&
                           pd.GetDiamond() - next->gold >= options_.diamondReserve;
    const bool place = HeroToPlace() && PlacementMark() != castleIdleMark_;
    if ((castleDue || !previewSeen_ || place) && Usable(castleBtn)) {
        Tap(castleBtn, "castle-panel");
        return true;
    }
    return false;
}

bool ScriptedPlayer::InCollection(engine::GameObject* panel) {
    auto* heroes = panel->GetComponent<HeroPanel>();
    if (!heroes) return CloseScreen(panel, "hero-panel");
    const std::vector<int> due = DueHeroes(options_.goldMargin);
    engine::ScrollRect* scroll = heroes->scroll.get();
    for (const auto& handle : heroes->item_list) {
        HeroItem* card = handle.get();
        if (!card || !card->gameObject()->activeInHierarchy()) continue;
        engine::GameObject* unlock = card->unlock_mask.get();
        engine::GameObject* info = card->info_btn.get();
        const bool unlockDue = unlock && unlock->activeInHierarchy();
        const bool seen =
            std::find(detailSeen_.begin(), detailSeen_.end(), card->Hero_id()) != detailSeen_.end();
        const bool levelDue =
            !seen && Placed(card->Hero_id()) && card->redDot.get() && card->redDot->activeInHierarchy();
        // A star it can pay is taken on any hero it owns, as the card's red dot offers it.
        const bool starDue = !seen && StarDue(card->Hero_id(), due);
        if (!unlockDue && !levelDue && !starDue) continue;
        engine::GameObject* target = unlockDue ? unlock : info;
        // A card on another page: drag the pages towards it.
        const engine::Rect view =
            scroll ? engine::ScreenRectOf(scroll->viewRect(),
                                          scroll->gameObject()->GetComponentInParent<engine::Canvas>())
                   : ViewOf(target);
        const engine::Vector2 at = engine::EventSystem::ScreenPointOf(target);
        if (!view.Contains(at)) {
            const engine::Vector2 centre = view.center();
            const float towards = at.x > centre.x ? -1.f : 1.f;
            Gesture({centre.x - towards * view.width * 0.3f, centre.y},
                    {centre.x + towards * view.width * 0.3f, centre.y}, 8, 2);
            ++actions_["drag:hero-pages"];
            return true;
        }
        if (!Usable(target)) continue;
        if (unlockDue) {
            Tap(target, "hero-unlock");
        } else {
            detailSeen_.push_back(card->Hero_id());
            Tap(target, "hero-detail");
        }
        collectionActed_ = true;
        return true;
    }
    screensNext_ = Now() + options_.screensPause;
    if (!collectionActed_) {
        heroDotIdle_ = true;
        heroDueIdle_ = due;
    }
    return CloseScreen(panel, "hero-panel");
}

bool ScriptedPlayer::InHeroDetail(engine::GameObject* panel) {
    auto* detail = panel->GetComponent<HeroInfoPanel>();
    engine::GameObject* up = Under(panel, PlayerPaths::kLevelUp);
    if (detail && Placed(detail->hero_id) && Usable(up) && InView(up)) {
        const double price = LevelPrice(detail->hero_id);
        if (price > 0 && PlayerData::Instance().GetGold2() > options_.goldMargin * price) {
            Hold(up, options_.holdSeconds, "hero-level");
            if (const HeroData* h = detail->h()) {
                heldHero_ = h->hero_id;
                heldFrom_ = h->hero_level;
            }
            return true;
        }
    }
    engine::GameObject* star = Under(panel, PlayerPaths::kStarUp);
    // The offer shows its price only with the fragments complete (a bare button would only toast).
    engine::GameObject* offer = detail ? detail->star_up_obj.get() : nullptr;
    if (detail && offer && offer->activeInHierarchy() && Usable(star) && InView(star)) {
        Tap(star, detail->h() && detail->h()->is_unlock ? "hero-star" : "hero-unlock");
        return true;
    }
    return CloseScreen(panel, "hero-detail");
}

bool ScriptedPlayer::InPicker(engine::GameObject* panel) {
    if (engine::GameObject* rows = Under(panel, PlayerPaths::kPickerRows)) {
        for (int i = 0; i < rows->transform()->childCount(); ++i) {
            engine::GameObject* row = rows->transform()->GetChild(i)->gameObject();
            engine::GameObject* btn = Under(row, "btn");
            if (row->activeInHierarchy() && Usable(btn) && InView(btn)) {
                pickerSlot_.clear();
                Tap(btn, "hero-place");
                return true;
            }
        }
    }
    // None of the waiting heroes fits this slot: it is not asked again until the heroes or slots change.
    if (!pickerSlot_.empty() && !SlotIdle(pickerSlot_)) idleSlots_.push_back(pickerSlot_);
    pickerSlot_.clear();
    screensNext_ = Now() + options_.screensPause;
    return CloseScreen(panel, "picker");
}

bool ScriptedPlayer::InCastle(engine::GameObject* panel) {
    PlayerData& pd = PlayerData::Instance();
    engine::GameObject* up = Under(panel, PlayerPaths::kCastleUp);
    const BattlefieldCfg* row = GameDataHelp::Instance().GetBattlefieldModelConfig(pd.GetBattlefieldLevel());
    if (row && Usable(up) && pd.GetDiamond() - row->gold >= options_.diamondReserve) {
        Tap(up, "castle-upgrade");
        return true;
    }
    if (HeroToPlace()) {
        if (engine::GameObject* rows = Under(panel, PlayerPaths::kCastleRows)) {
            for (int i = 0; i < rows->transform()->childCount(); ++i) {
                engine::GameObject* row = rows->transform()->GetChild(i)->gameObject();
                engine::GameObject* choose = Under(row, PlayerPaths::kRowChoose);
                if (Usable(choose) && InView(choose) && !SlotIdle(row->name())) {
                    pickerSlot_ = row->name();
                    Tap(choose, "castle-choose");
                    // A picker with no row for this slot closes and the screens rest.
                    return true;
                }
            }
        }
    }
    engine::GameObject* picture = Under(panel, PlayerPaths::kCastlePicture);
    if (!previewSeen_ && Usable(picture)) {
        previewSeen_ = true;
        Tap(picture, "castle-preview");
        return true;
    }
    // A hero still waits and no row takes it: the castle is not opened for it until something changes
    // (an open castle panel does not follow a revive that empties the slots; the slots over the
    // battlefield do).
    if (HeroToPlace()) castleIdleMark_ = PlacementMark();
    screensNext_ = Now() + options_.screensPause;
    return CloseScreen(panel, "castle");
}

// ---- the shaft detail, bonus ball and received-items popups
// -----------------------------------------------

engine::GameObject* ScriptedPlayer::ShownPanelNamed(const char* name) {
    Vessmark::BaseUI* panel = Vessmark::UIManager::Instance()->FindUI(name);
    return panel && panel->gameObject()->activeInHierarchy() ? panel->gameObject() : nullptr;
}

bool ScriptedPlayer::ShaftAndBallPopups() {
    // A popup with a panel above it (the sign-in the display opens over a shaft's detail) is left to the
    // rule for that panel: a tap here would land on it.
    const auto uncovered = [](const char* name) -> engine::GameObject* {
        engine::GameObject* go = ShownPanelNamed(name);
        const auto* panel = go ? go->GetComponent<Vessmark::BaseUI>() : nullptr;
        return panel && !Covered(panel) ? go : nullptr;
    };
    if (engine::GameObject* get = uncovered("GetPanel")) {
        engine::GameObject* close = Under(get, "Window/close_btn");
        if (!Usable(close)) return true;  // the entries are still coming in
        Tap(close, "get-close");
        return true;
    }
    if (engine::GameObject* award = uncovered("HotBallAwardPanel")) {
        engine::GameObject* video = Under(award, "Window/btn");
        if (!awardPressed_ && Usable(video)) {
            awardPressed_ = true;
            Tap(video, "award-video");
            return true;
        }
        // The video is playing: wait for its result.
        const auto* panel = award->GetComponent<HotBallAwardPanel>();
        if (awardPressed_ && panel && panel->btn.get() && panel->btn->playing) return true;
        Tap(Under(award, "Window/closeBtn"), "award-close");
        return true;
    }
    awardPressed_ = false;
    if (engine::GameObject* detail = uncovered("UpgradePanel")) {
        const auto* panel = detail->GetComponent<UpgradePanel>();
        engine::GameObject* multiplier = Under(detail, "Window/multilBtn");
        engine::GameObject* buy = Under(detail, "Window/goldBtn");
        if (!detailBought_ && panel && Usable(multiplier) && panel->multil != 3) {
            Tap(multiplier, "detail-multiplier");
        } else if (!detailBought_ && Usable(buy)) {
            detailBought_ = true;
            Tap(buy, "detail-buy");
        } else {
            Tap(Under(detail, "Window/closeBtn"), "detail-close");
        }
        return true;
    }
    detailBought_ = false;
    if (engine::GameObject* hud = ShownPanelNamed("HUDPanel")) {
        engine::GameObject* ball = Under(hud, PlayerPaths::kHotBall);
        if (Usable(ball) && InView(ball)) {
            Tap(ball, "hot-ball");
            return true;
        }
    }
    return false;
}

bool ScriptedPlayer::ShaftDetail() {
    const GameDataHelp& data = GameDataHelp::Instance();
    PlayerData& player = PlayerData::Instance();
    const double gold = player.GetGold2();
    const std::vector<engine::GameObject*> shafts = Shafts();
    for (size_t i = 0; i < shafts.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        engine::GameObject* button = Under(shafts[i], PlayerPaths::kDetail);
        if (!Usable(button) || !InView(button)) continue;
        // What "最大" would buy: the levels whose summed prices the gold covers.
        const int level = player.GetSummonerLevel(line);
        double sum = 0;
        int levels = 0;
        for (const SummonerCfg* row = data.GetSummonerConfig(line, level);
             row && data.GetSummonerConfig(line, level + levels + 1);
             row = data.GetSummonerConfig(line, level + levels)) {
            sum += row->upgradeGold;
            if (sum > gold) break;
            ++levels;
        }
        if (levels < 5) continue;
        Tap(button, "detail");
        return true;
    }
    return false;
}

// ---- the tutorial's cover
// -----------------------------------------------------------------------------

bool ScriptedPlayer::Guide() {
    engine::GameObject* panel = ShownPanelNamed(PlayerPaths::kGuidePanel);
    engine::GameObject* cover = Under(panel, PlayerPaths::kGuideCover);
    if (!cover || !cover->activeInHierarchy()) return false;
    // Only the hole takes a touch: its centre, and nothing else while the cover stays.
    if (engine::GameObject* hole = Under(panel, PlayerPaths::kGuideHole)) Tap(hole, "guide");
    return true;
}

}  // namespace game::sim
