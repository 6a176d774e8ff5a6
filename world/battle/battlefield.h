// The castle: the one fighting object the monsters attack and whose fall ends a run. It keeps its hit
// points and level in the save store, shows the standing model of its level (or the ruin after its fall)
// under `castleRoot`, passes every hit through its buffs and reports its hit points.
//
// Set-up, as the run calls it:
//   Init            BaseObject::Init; hp and level from the save; the saved buffs restored onto the castle
//                   and the save text cleared; the ruin when the saved player state is fallen, else the
//                   standing model
//   Play            hp and level from the save; the ruin when fallen (and nothing else), else the model
//   Revive, Reborn  hp full (saved); level from the save; the standing model (hp clamped to its maximum)
// UpgradeCastle cancels a pending ruin swap, hands the old model back to its pool, takes the level's model
// under castleRoot (its "hit", "shakeEffect" and "arms" nodes, its first collider put on layer 9), the
// level's background, maxHp from the row, hp clamped into [0, maxHp] and saved, then HpChange [hp, maxHp].
// ChangeDeadCastle swaps the model for the level's ruin (the hit node, slots and collider stay as they
// were).
// OnInjured(damage): the buffs filter it; the new hp (clamped into [0, maxHp]) equal to the old one does
// nothing (a castle at 0 ignores every hit); else it is saved, a castle at 0 falls (OnDead), the shake
// effect shows, HpChange [hp, maxHp], and a downward crossing of 60 % sends BuffEvent [1].
// OnDead: the blast at castleRoot for 3 s, the ruin after GameOtherConfig::castleDeadChangeInterval (a
// Timer), every buff cleared with its save text, BattlefieldDead.
// OnUpgrde (BattlefieldUpgrade, observed at priority 0 while enabled): the level from the save; a standing
// castle gains ceil(row hp x 0.1) and is rebuilt; a fallen one (player state -1 or hp 0) only takes the
// level, and its revive builds it at full hit points.
// Heal(ratio): hp = min(maxHp, ceil(hp + maxHp x ratio)), saved, HpChange; whatever the player state.
// Hero slots: the children of the model's "arms", in order. InitHeros places the use list's hero of every
// slot row (Play, Revive and Reborn call it after the model is built). CreateHero(id, 0-based slot) asks the
// registry for the hero at that slot with the slot row's post; it refuses (logged) while the castle is
// fallen (player state -1 or hp 0), since nothing would ever take the hero off a ruin, and for a slot
// outside the slot children or the six-entry use list. UnloadHero(id) takes the hero off without a death;
// OnDead unloads the use list's heroes. ChooseHero [id, slot] and UnLoadHero [id, slot] are observed after
// BattlefieldUpgrade (priority 0, while enabled).
// Hit-point sums are done in 64 bits and clamped into [0, maxHp]; Heal in double.
// A missing model, ruin or background is named on the log and left out; GetHeroPos of a missing slot and
// AttackedPos without a collider name the fault and answer the castle's own position.
//
// Class-wide values other parts read: Turbo (the mine turbo buff), DoudleGold (the gold bonus buffs) and
// StopMonsterCreate (set while the stop buff lives; nothing reads it).
#pragma once

#include "engine/render/renderer.h"
#include "foundation/messaging/msg_center.h"
#include "world/battle/base_object.h"

namespace game {

class Battlefield : public BaseObject {
public:
    static constexpr const char* kBlastEffect = "Effect/SkillsEffect/P_Effect_BigBigBlast_01";

    engine::Handle<engine::Transform> castleRoot;
    engine::Handle<engine::SpriteRenderer> background;
    engine::Handle<engine::Transform> heroPos;
    engine::Handle<engine::GameObject> castle;
    engine::Handle<engine::GameObject> shakeEffect;
    engine::Handle<engine::Transform> hit;
    int timerID = 0;
    int battlefieldLevel = 1;

    static inline float Turbo = 0;
    static inline float DoudleGold = 0;
    static inline bool StopMonsterCreate = false;
    // A buff still on when its world goes sets none of them back; a process plays one world, tests many.
    static void ResetForTests() {
        Turbo = DoudleGold = 0;
        StopMonsterCreate = false;
    }

    void Init() override;
    void Play();
    void Revive();
    void Reborn();
    void Heal(float ratio);
    // The world position of hero slot `slot` (1-based).
    engine::Vector3 GetHeroPos(int slot) const;
    bool IsDead() const { return hp <= 0; }

    engine::SkeletonAnimation* Animation() const override { return nullptr; }
    ObjectGroup Group() const override { return ObjectGroup::Battlefiled; }
    // A random point on the right face of the castle's box, up to 1 unit deeper.
    engine::Vector3 AttackedPos() const override;
    engine::Transform* AttackedNode() const override { return hit.get(); }
    engine::Transform* Root() const override;
    bool CanBeAttacked() const override { return true; }
    void OnInjured(int damage) override;

    void UpgradeCastle();
    void ChangeDeadCastle();
    void OnDead();
    void OnUpgrde(MsgType type, const MsgArgs& args);
    void InitHeros();
    void CreateHero(int heroId, int slotIndex);
    void UnloadHero(int heroId);
    void OnChooseHero(MsgType type, const MsgArgs& args);
    void OnUnLoadHero(MsgType type, const MsgArgs& args);
    void HpChange();
    void BuffEvent();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // hp and level from the save store.
    void LoadSaved();
    // The model of the row at `path` under castleRoot at local zero, switched on; null when missing.
    engine::GameObject* TakeModel(const std::string& path);
    void SetHp(int64_t value);
};

}  // namespace game
