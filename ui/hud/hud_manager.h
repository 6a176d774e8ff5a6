// The overlay over the battlefield (a scene component on the world scene's world-space canvas, drawn below
// every panel layer): a pooled hit-point bar over every hero, every boss and every monster that has been
// hit; the castle's hero-slot buttons; the idle pointer over the first monster.
//
// Awake: the pools of hpTemplate, heroHp (bars; a recycled bar is switched off) and addHeroBtn (slot
// buttons; a recycled one loses its click listeners and is switched off); the pointer hidden.
// Start: the creature manager's CreatureDead, CreatureCreate and CreatureInjured become OnCreatureDead,
// OnMonsterCreate and OnMonsterInjured (assigned, replacing any earlier callback).
// Messages while enabled: UnLoadHero, ChooseHero, BattlefieldUpgrade, BattlefieldDead, HeroDead (0) and
// Reborn (1) -> OnRefreshHeroBtn; CreateStoryMonster [story monster] (0) -> OnStoryMonstory; GameStart (2),
// StoryStop (0), Revive (1) -> OnStarGame.
//
// OnStarGame: nothing while the story step is 0 or the saved state is -1; else the shown slot buttons go
// back to their pool and are laid out again (so a second start never doubles them), the swipe receiver
// among the children gets OnInput as its hit callback, and isRunning is set.
// RefreshHeroBtn: slot i (0-based) of the castle's slots, type GetPosType(i + 1): a button unless a warrior
// slot holds a hero, at GetHeroPos(i + 1) (x, y; own depth). SetBtnInfo: "bottom" shown; a filled or
// closed slot opens "CastlePanel" (layer 4, mask; "lock" only on a closed empty slot), an open empty one
// "HeroChoosePanel" (layer 4, mask) with the argument std::vector<std::any>{int i, HeroType t} ("add"
// shown). OnRefreshHeroBtn: every shown button back to the pool, laid out again unless the castle is dead.
// Bars: a boss gets the one shared bossHp at creation (bossCount + 1), a hero a bar of heroHpPool; an
// ordinary monster gets a bar of hpPool at its first reported injury. After all per-frame work, while
// running: a creature at HP 0 or less (or gone) is collected, every other bar shows HP / MaxHP at the
// creature's HUD node; the collected are dropped (Recycle: a boss's drop hides bossHp whatever bosses
// remain), then TipCheck.
// TipCheck, m = live ordinary monsters, c = registered creatures: the pointer shown, m = 0, or (c != m and
// no boss bar) push tipTime to now + 10 s; a tipTime before now shows the pointer (SetTip true) over the
// first monster's AttackedNode, drawn (ConvertCoord3To2), at the pointer's own depth. OnInput hides it.
#pragma once

#include <unordered_map>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/component_pool.h"

namespace game {

class Creature;

class HUDManager : public engine::Component {
public:
    static constexpr float kTipDelay = 10;
    static constexpr const char* kCastlePanel = "CastlePanel";
    static constexpr const char* kHeroChoosePanel = "HeroChoosePanel";

    engine::Handle<engine::Slider> hpTemplate;
    engine::Handle<engine::Button> addHeroBtn;
    engine::Handle<engine::Slider> bossHp;
    engine::Handle<engine::Slider> heroHp;
    engine::Handle<engine::GameObject> finger;
    bool isRunning = false;
    bool showTip = false;
    float tipTime = 0;
    int bossCount = 0;

    // ---- play ----
    void OnStarGame(MsgType type, const MsgArgs& args);
    void OnRefreshHeroBtn(MsgType type, const MsgArgs& args);
    void OnStoryMonstory(MsgType type, const MsgArgs& args);
    void RefreshHeroBtn();
    void SetBtnInfo(engine::Button* btn, bool open, bool has, int index, HeroType type);

    // ---- bars ----
    void OnMonsterCreate(Creature* creature);
    void OnMonsterInjured(Creature* creature);
    void OnCreatureDead(Creature* creature);
    void Recycle(const Creature* creature);

    // ---- pointer ----
    void SetTip(bool show);
    void OnInput();
    void TipCheck();

    // For tests and tools.
    const std::vector<engine::Handle<engine::Button>>& addBtns() const { return addBtns_; }
    // The creature's bar, or null.
    engine::Slider* BarOf(const Creature* creature) const;
    size_t BarCount() const { return huds_.size(); }
    ComponentPool<engine::Slider>& hpPool() { return hpPool_; }
    ComponentPool<engine::Slider>& heroHpPool() { return heroHpPool_; }
    ComponentPool<engine::Button>& addHeroPool() { return addHeroPool_; }

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class Kind { Monster, Hero, Boss };
    struct Entry {
        engine::Handle<Creature> creature;
        engine::Handle<engine::Slider> bar;
        Kind kind = Kind::Monster;
    };

    void AddBar(Creature* creature, engine::Slider* bar, Kind kind);
    void ReturnButtons();

    std::vector<engine::Handle<engine::Button>> addBtns_;
    std::unordered_map<const Creature*, Entry> huds_;
    std::vector<const Creature*> temp_;
    ComponentPool<engine::Slider> hpPool_;
    ComponentPool<engine::Slider> heroHpPool_;
    ComponentPool<engine::Button> addHeroPool_;
};

}  // namespace game
