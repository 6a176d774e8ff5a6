/*
 * Draws the battle overlay: health bars that track creatures, buttons over the castle's hero
 * slots, and a finger that points at a monster when play stalls. Creature callbacks add and remove
 * entries in huds_, and LateUpdate moves the bars, drops the dead and then runs the tip timer, all
 * only once isRunning is set. Game messages rebuild the slot buttons from saved data. Bars and
 * buttons are pooled, except the boss bar, which is one fixed slider.
 */
#include "ui/hud/hud_manager.h"

#include <any>
#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "world/battle/battlefield.h"
#include "world/battle/creature.h"
#include "world/battle/creature_manager.h"
#include "world/battle/hero.h"
#include "world/battle/monster.h"
#include "world/battle/story_manager.h"
#include "world/run/game_help.h"
#include "world/run/game_world.h"
#include "world/run/panels.h"
#include "world/skills/skill_handle.h"

namespace game {

ENGINE_REGISTRATION(HUDManager) {
    engine::TypeRegistry::Get()
        .Component<HUDManager>("HUDManager")
        .Field("hpTemplate", &HUDManager::hpTemplate)
        .Field("addHeroBtn", &HUDManager::addHeroBtn)
        .Field("bossHp", &HUDManager::bossHp)
        .Field("heroHp", &HUDManager::heroHp)
        .Field("finger", &HUDManager::finger)
        .Field("isRunning", &HUDManager::isRunning)
        .Field("showTip", &HUDManager::showTip)
        .Field("tipTime", &HUDManager::tipTime)
        .Field("bossCount", &HUDManager::bossCount);
}

namespace {

void SetActive(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

// Unlike SetActive above, this needs a non-null component; only a missing child is tolerated.
void ShowChild(engine::Component* c, const char* name, bool on) {
    if (engine::Transform* t = c->transform()->Find(name)) t->gameObject()->SetActive(on);
}

}  // namespace

// ---- life -------------------------------------------------------------------------------------------

void HUDManager::Awake() {
    // One handler serves both bar pools, as returning a bar of either kind only hides it.
    auto hideBar = engine::Event<engine::Slider*>::Handler::Bind(
        this, [](engine::Slider* bar) { bar->gameObject()->SetActive(false); });
    hpPool_.Recycled.Add(hideBar);
    heroHpPool_.Recycled.Add(hideBar);
    addHeroPool_.Recycled.Add(engine::Event<engine::Button*>::Handler::Bind(this, [](engine::Button* btn) {
        // Clearing the listeners on return keeps a reused button from firing the action of its
        // former slot.
        btn->onClick.RemoveAllListeners();
        btn->gameObject()->SetActive(false);
    }));
    hpPool_.CreatePool(hpTemplate.get(), 0);
    heroHpPool_.CreatePool(heroHp.get(), 0);
    addHeroPool_.CreatePool(addHeroBtn.get(), 0);
    SetTip(false);
}

void HUDManager::Start() {
    CreatureManager* manager = CreatureManager::Instance();
    // Assigned rather than added, so each replaces the callback set before. The captured handle
    // turns a call into a no-op once this HUD is destroyed.
    manager->CreatureDead = [self = engine::Handle<HUDManager>(this)](Creature* c) {
        if (HUDManager* h = self.get()) h->OnCreatureDead(c);
    };
    manager->CreatureCreate = [self = engine::Handle<HUDManager>(this)](Creature* c) {
        if (HUDManager* h = self.get()) h->OnMonsterCreate(c);
    };
    manager->CreatureInjured = [self = engine::Handle<HUDManager>(this)](Creature* c) {
        if (HUDManager* h = self.get()) h->OnMonsterInjured(c);
    };
}

void HUDManager::OnEnable() {
    auto& msg = MsgCenter::Instance();
    const EventListenerDelegate refresh(this, &HUDManager::OnRefreshHeroBtn);
    for (MsgType t : {MsgType::UnLoadHero, MsgType::ChooseHero, MsgType::BattlefieldUpgrade,
                      MsgType::BattlefieldDead, MsgType::HeroDead})
        msg.RegisterObserver(t, refresh, 0);
    msg.RegisterObserver(MsgType::Reborn, refresh, 1);
    msg.RegisterObserver(MsgType::CreateStoryMonster,
                         EventListenerDelegate(this, &HUDManager::OnStoryMonstory), 0);
    const EventListenerDelegate start(this, &HUDManager::OnStarGame);
    msg.RegisterObserver(MsgType::GameStart, start, 2);
    msg.RegisterObserver(MsgType::StoryStop, start, 0);
    msg.RegisterObserver(MsgType::Revive, start, 1);
}

void HUDManager::OnDisable() {
    auto& msg = MsgCenter::Instance();
    // Built from the same object and method as in OnEnable, so that it names the same observer.
    // Any message added there must be removed here too.
    const EventListenerDelegate refresh(this, &HUDManager::OnRefreshHeroBtn);
    for (MsgType t : {MsgType::UnLoadHero, MsgType::ChooseHero, MsgType::BattlefieldUpgrade,
                      MsgType::BattlefieldDead, MsgType::HeroDead, MsgType::Reborn})
        msg.RemoveObserver(t, refresh);
    msg.RemoveObserver(MsgType::CreateStoryMonster,
                       EventListenerDelegate(this, &HUDManager::OnStoryMonstory));
    const EventListenerDelegate start(this, &HUDManager::OnStarGame);
    for (MsgType t : {MsgType::GameStart, MsgType::StoryStop, MsgType::Revive})
        msg.RemoveObserver(t, start);
}

// ---- play -------------------------------------------------------------------------------------------

void HUDManager::OnStarGame(MsgType /*type*/, const MsgArgs& /*args*/) {
    const PlayerData& pd = PlayerData::Instance();
    // Leaves early without touching the buttons or isRunning, so in these states the bars update
    // only if something else, such as OnStoryMonstory, has set the flag.
    if (pd.GetStory() == 0 || pd.GetPlayerState() == -1) return;
    // A second start (StoryStop after GameStart, a Revive) lays the buttons out anew, never twice.
    ReturnButtons();
    RefreshHeroBtn();
    if (auto* swipe = gameObject()->GetComponentInChildren<SkillHandle>(true))
        swipe->SetOnHit([self = engine::Handle<HUDManager>(this)] {
            if (HUDManager* h = self.get()) h->OnInput();
        });
    isRunning = true;
}

void HUDManager::OnRefreshHeroBtn(MsgType /*type*/, const MsgArgs& /*args*/) {
    ReturnButtons();
    const Battlefield* castle = GameWorld::HasInstance() ? GameWorld::Instance()->Battlefield() : nullptr;
    // Checked after the buttons went back, so a fallen castle is left with none.
    if (castle && castle->IsDead()) return;
    RefreshHeroBtn();
}

void HUDManager::ReturnButtons() {
    for (const auto& h : addBtns_) {
        // Buttons destroyed in the meantime read null and are not given to the pool.
        if (engine::Button* b = h.get()) addHeroPool_.Recycle(b);
    }
    addBtns_.clear();
}

void HUDManager::RefreshHeroBtn() {
    const PlayerData& pd = PlayerData::Instance();
    const GameDataHelp& data = GameDataHelp::Instance();
    // slots is how many positions exist at all, open how many the castle's level unlocks. With 6
    // slots and 3 open, indexes 0 to 2 are usable and 3 to 5 are locked.
    const int slots = data.GetBattlefieldMaxPosNum();
    const int open = data.GetBattlefieldPosNum(pd.GetBattlefieldLevel());
    const std::vector<int> used = pd.LoadHeroUseList();
    const Battlefield* castle = GameWorld::HasInstance() ? GameWorld::Instance()->Battlefield() : nullptr;
    for (int i = 0; i < slots; ++i) {
        // The loop counts from 0 but the position lookups count from 1, hence i + 1 here and for
        // GetHeroPos.
        const HeroType type = data.GetPosType(i + 1);
        // The saved list may be shorter than the slot count; a missing element and a 0 both mean
        // an empty slot.
        const bool has = i < static_cast<int>(used.size()) && used[i] != 0;
        // An occupied Warrior slot gets no button, while other occupied slots keep one that opens
        // the castle panel.
        if (type == HeroType::Warrior && has) continue;
        engine::Button* btn = addHeroPool_.Spawn();
        if (!btn) return;
        if (castle) {
            const engine::Vector3 at = castle->GetHeroPos(i + 1);
            const engine::Vector3 own = btn->transform()->position();
            // Takes x and y from the slot but keeps the button's own z, so its depth does not
            // change.
            btn->transform()->SetPosition({at.x, at.y, own.z});
        }
        SetBtnInfo(btn, i < open, has, i, type);
        btn->gameObject()->SetActive(true);
        addBtns_.emplace_back(btn);
    }
}

void HUDManager::SetBtnInfo(engine::Button* btn, bool open, bool has, int index, HeroType type) {
    ShowChild(btn, "bottom", true);
    btn->onClick.RemoveAllListeners();
    // An occupied slot shows neither icon, a locked empty one shows the lock, and both open the
    // castle panel. Only an open, empty slot shows the add icon and leads to the hero choice.
    if (has || !open) {
        ShowChild(btn, "lock", !has && !open);
        ShowChild(btn, "add", false);
        btn->onClick.AddListener(this, [] { Panels::Show(kCastlePanel, 4, true); });
    } else {
        ShowChild(btn, "lock", false);
        ShowChild(btn, "add", true);
        // Captured by value, because the click comes long after the loop has moved on. The panel
        // receives the index, counted from 0, and then the HeroType; a reader has to unpack them
        // in that order and with those exact types.
        btn->onClick.AddListener(this, [index, type] {
            Panels::Show(kHeroChoosePanel, 4, true, true, std::any(std::vector<std::any>{index, type}));
        });
    }
}

void HUDManager::OnStoryMonstory(MsgType /*type*/, const MsgArgs& args) {
    auto* monster = args.at(0).As<StoryMonstory>();
    // Set before the null test, so bars start updating even if the message carries no story
    // monster.
    isRunning = true;
    if (!monster) return;
    engine::Handle<HUDManager> self(this);
    // The story monster gets its own callbacks, leading to the same handlers the creature manager
    // uses.
    monster->Injured = [self](Creature* c) {
        if (HUDManager* h = self.get()) h->OnMonsterInjured(c);
    };
    monster->OnDead = [self](Creature* c) {
        if (HUDManager* h = self.get()) h->OnCreatureDead(c);
    };
}

// ---- bars -------------------------------------------------------------------------------------------

engine::Slider* HUDManager::BarOf(const Creature* creature) const {
    auto it = huds_.find(creature);
    // The map is keyed by address, which a new creature can reuse after the old one is destroyed.
    // The weak handle tells them apart.
    if (it == huds_.end() || it->second.creature.get() != creature) return nullptr;
    return it->second.bar.get();
}

void HUDManager::AddBar(Creature* creature, engine::Slider* bar, Kind kind) {
    // Without a bar no entry is stored, so a monster's next injury tries again.
    if (!bar) return;
    bar->gameObject()->SetActive(true);
    huds_[creature] = Entry{engine::Handle<Creature>(creature), engine::Handle<engine::Slider>(bar), kind};
}

void HUDManager::OnMonsterCreate(Creature* creature) {
    if (!creature) return;
    auto it = huds_.find(creature);
    if (it != huds_.end()) {
        // A creature that already has its entry keeps it, so a repeated report neither takes a
        // second bar nor raises bossCount.
        if (it->second.creature.get() == creature) return;
        Recycle(creature);  // an entry of an object gone whose address came back
    }
    if (dynamic_cast<Boss*>(creature)) {
        // Returning before the increment keeps bossCount equal to the number of boss entries,
        // which Recycle counts down again.
        if (!bossHp.get()) return;
        ++bossCount;
        AddBar(creature, bossHp.get(), Kind::Boss);
    } else if (dynamic_cast<Hero*>(creature)) {
        AddBar(creature, heroHpPool_.Spawn(), Kind::Hero);
    }
}

void HUDManager::OnMonsterInjured(Creature* creature) {
    // Bosses and heroes get their bars on creation; other creatures get one only at their first
    // injury, so unhurt monsters show none.
    if (!creature || dynamic_cast<Boss*>(creature) || dynamic_cast<Hero*>(creature)) return;
    auto it = huds_.find(creature);
    if (it != huds_.end()) {
        if (it->second.creature.get() == creature) return;
        Recycle(creature);
    }
    AddBar(creature, hpPool_.Spawn(), Kind::Monster);
}

void HUDManager::OnCreatureDead(Creature* creature) {
    if (huds_.count(creature)) Recycle(creature);
}

void HUDManager::Recycle(const Creature* creature) {
    auto it = huds_.find(creature);
    if (it == huds_.end()) return;
    // Copied before the erase, since a reference into the map would dangle after it.
    const Entry entry = it->second;
    huds_.erase(it);
    engine::Slider* bar = entry.bar.get();
    switch (entry.kind) {
        case Kind::Boss:
            --bossCount;
            // The boss slider is not pooled, so it is only hidden, and the helper accepts a slider
            // that is already gone.
            SetActive(bossHp.get(), false);
            break;
        case Kind::Hero:
            if (bar) heroHpPool_.Recycle(bar);
            break;
        case Kind::Monster:
            if (bar) hpPool_.Recycle(bar);
            break;
    }
}

void HUDManager::LateUpdate() {
    if (!isRunning) return;
    temp_.clear();
    for (auto& [key, entry] : huds_) {
        Creature* c = entry.creature.get();
        engine::Slider* bar = entry.bar.get();
        if (!c || c->HP() <= 0) {
            // Removal waits until the loop is done, because Recycle erases from huds_ and would
            // invalidate the iteration. A key may point to a destroyed creature, so it is used
            // only for lookup and never dereferenced.
            temp_.push_back(key);
            continue;
        }
        if (!bar) continue;
        const float value =
            c->MaxHP() > 0 ? static_cast<float>(c->HP()) / static_cast<float>(c->MaxHP()) : 0.f;
        // Most bars neither change nor move in a frame; the slider's refresh is the costly part.
        if (bar->value() != value) bar->SetValue(value);
        // Follows the creature's HUD node when it has one, otherwise its own transform.
        const engine::Vector3 at = (c->HUD() ? c->HUD() : c->transform())->position();
        if (bar->transform()->position() != at) bar->transform()->SetPosition(at);
    }
    for (const Creature* c : temp_)
        Recycle(c);
    // Comes after the recycling, so the tip timer sees a bossCount without the bosses just
    // removed.
    TipCheck();
}

// ---- pointer ----------------------------------------------------------------------------------------

void HUDManager::SetTip(bool show) {
    showTip = show;
    engine::GameObject* go = finger.get();
    if (!go) return;
    go->SetActive(show);
    // With no creature manager or no monster, the finger is shown where it last stood.
    if (!show || !CreatureManager::HasInstance()) return;
    const Monster* first = CreatureManager::Instance()->FindMonster(0);
    if (!first) return;
    const engine::Transform* node = first->AttackedNode() ? first->AttackedNode() : first->transform();
    // The node's position is converted from battlefield to drawn coordinates first; the finger's
    // own z is kept.
    const engine::Vector3 drawn = GameHelp::ConvertCoord3To2(node->position());
    const engine::Vector3 own = go->transform()->position();
    go->transform()->SetPosition({drawn.x, drawn.y, own.z});
}

void HUDManager::OnInput() {
    SetTip(false);
}

void HUDManager::TipCheck() {
    const CreatureManager* manager = CreatureManager::Instance();
    const int m = manager->MonsterCount();
    const int c = manager->Count();
    const float now = engine::Time::time();
    // Pushes the deadline ahead while the tip is showing, no monster is present, or the two counts
    // differ without a boss. With Count() 4 and MonsterCount() 3 the timer is held at bossCount 0
    // but runs at bossCount 1. Once none of these holds, the finger appears after kTipDelay has
    // passed.
    if (showTip || m == 0 || (c != m && bossCount <= 0)) tipTime = now + kTipDelay;
    // SetTip raises showTip, which renews the deadline on later frames, so the finger is placed
    // once and not moved again until input hides it.
    if (tipTime < now) SetTip(true);
}

}  // namespace game
