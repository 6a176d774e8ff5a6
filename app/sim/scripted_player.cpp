#include "app/sim/scripted_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/camera.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/ui_manager.h"
#include "mine/upgrade_button.h"
#include "ui/hud/hud_panel.h"
#include "ui/panels/shop_panel.h"
#include "ui/panels/sign_panel.h"
#include "ui/panels/task_panel.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature_manager.h"
#include "world/battle/monster.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"

namespace game::sim {

std::vector<std::string> PlayerPaths::ShaftWidgets() {
    return {kRevive, kUnlockGold, kUnlockVideo, kDiamonds, kUpgrade, kUpgradeOne, kUpgradeFive, kUpgradeTen};
}

std::vector<std::string> PlayerPaths::SceneWidgets() {
    return {kMineView, kSwipeArea};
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
    if (SignIn()) return;
    if (Tasks()) return;
    if (Shop()) return;
    if (Revive()) return;
    if (Swipe()) return;
    if (NextShaft()) return;
    if (Diamonds()) return;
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
}

bool ScriptedPlayer::DragTowards(engine::GameObject* target) {
    engine::GameObject* surface = engine::GameObject::Find(PlayerPaths::kMineView);
    if (!surface || !surface->activeInHierarchy()) return false;
    const engine::Rect view = ViewOf(target);
    const engine::Vector2 at = engine::EventSystem::ScreenPointOf(target);
    const engine::Vector2 centre = view.center();
    // Dragging up brings what lies below into view; a person drags at most most of the view at once and
    // holds still before lifting, so the view does not fling past.
    const float distance = std::clamp(centre.y - at.y, -0.8f * view.height, 0.8f * view.height);
    const engine::Vector2 from{centre.x, centre.y - distance / 2};
    Gesture(from, {centre.x, centre.y + distance / 2}, 6, 3);
    ++actions_["drag:mine-view"];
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
    // The received-items popup stands in front of whatever opened it.
    if (Vessmark::BaseUI* got = OpenPanel<Vessmark::BaseUI>("GetPanel")) {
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
    if (!dot || !dot->activeInHierarchy() || !Usable(open)) return false;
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
    const engine::Camera* main = engine::Camera::main();
    if (!nearest || !main) return false;
    // Where its body shows: its place lifted by its depth, at the middle of its hit box.
    const engine::Vector3 place = nearest->transform()->position();
    engine::Vector3 body = GameHelp::ConvertCoord3To2(place);
    if (const auto* box = nearest->gameObject()->GetComponentInChildren<engine::BoxCollider>())
        body = body + (box->bounds().center - place);
    const engine::Vector3 screen = main->WorldToScreenPoint(body);
    const engine::Vector2 at{screen.x, screen.y};
    if (!main->pixelRect().Contains(at)) return false;
    // Across it, a little downwards, as a thumb strikes.
    constexpr float kHalf = 110;
    Gesture({at.x - kHalf, at.y + kHalf / 4}, {at.x + kHalf, at.y - kHalf / 4}, 6, 0);
    lastSwipe_ = Now();
    ++actions_["swipe"];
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
        if (!upgrade || !Usable(one) || !InView(one)) continue;
        const double need = upgrade->NeedGolds()[0];
        if (need > 0 && need < price) {
            price = need;
            cheapest = one;
        }
    }
    if (!cheapest) return false;
    Tap(cheapest, "upgrade");
    return true;
}

}  // namespace game::sim
