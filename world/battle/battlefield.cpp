/*
 * Takes the castle through a run: it loads hit points and level, builds the matching model,
 * applies damage and healing, and handles the fall and the revive. UpgradeCastle is the centre: it
 * replaces the model and with it the hit node, hero slots and collider that other methods use, so
 * heroes are placed after it. Hit points go to the save store as they change, and HpChange reports
 * them. A fall swaps in the ruin by a timer, which a rebuild has to cancel.
 */
#include "world/battle/battlefield.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "data/tables/game_other_config.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"
#include "engine/ui/graphic.h"
#include "foundation/messaging/timer.h"
#include "foundation/utility/resources_builder.h"
#include "world/battle/creature_manager.h"
#include "world/buffs/buff_control.h"
#include "world/presentation/effect_help.h"
#include "world/run/saved_run.h"

namespace game {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

void Battlefield::LoadSaved() {
    hp = PlayerData::Instance().GetBattlefieldHP();
    battlefieldLevel = SavedRun::Instance().CastleLevel();
}

void Battlefield::SetHp(int64_t value) {
    // The upper bound is maxHp as it stands now, so a new maximum must be in place before the
    // call. With maxHp 300, 500 is stored as 300 and -20 as 0.
    hp = static_cast<int>(std::clamp<int64_t>(value, 0, std::max(maxHp, 0)));
    PlayerData::Instance().SetBattlefieldHP(hp);
}

void Battlefield::Init() {
    BaseObject::Init();
    LoadSaved();
    // The set-up order is kept: the buffs come back before any model exists (their effects then stand at
    // the castle's own node).
    BuffControl()->UnSerializeBuff(this);
    BuffControl()->ClearSerialize();
    if (SavedRun::Instance().PlayerState() != SavedRun::kStanding) {
        ChangeDeadCastle();
    } else {
        UpgradeCastle();
    }
}

void Battlefield::Play() {
    LoadSaved();
    if (SavedRun::Instance().PlayerState() != SavedRun::kStanding) {
        ChangeDeadCastle();
        return;
    }
    UpgradeCastle();
    InitHeros();
}

void Battlefield::Revive() {
    // Stored directly, since SetHp would cut the value at the old maxHp; UpgradeCastle trims it to
    // the row's maximum afterwards.
    PlayerData::Instance().SetBattlefieldHP(PlayerData::kFullHp);
    hp = PlayerData::kFullHp;
    battlefieldLevel = SavedRun::Instance().CastleLevel();
    UpgradeCastle();
    // CreateHero refuses heroes while the saved player state is kFallen, so that state must have
    // changed by now or the slots stay empty.
    InitHeros();
}

void Battlefield::Reborn() {
    Revive();
}

void Battlefield::Heal(float ratio) {
    // Partial points round up: hp 10, maxHp 45 and ratio 0.5 give 32.5, stored as 33.
    const double healed = std::ceil(static_cast<double>(hp) + static_cast<double>(maxHp) * ratio);
    const double top = std::max(maxHp, 0);
    // Clamping comes before the cast, because converting a double outside the range of int64_t is
    // undefined; a NaN keeps the present hp.
    SetHp(static_cast<int64_t>(std::isnan(healed) ? hp : std::clamp(healed, 0.0, top)));
    HpChange();
}

Vector3 Battlefield::GetHeroPos(int slot) const {
    const Transform* slots = heroPos.get();
    if (!slots || slot < 1 || slot > slots->childCount()) {
        engine::Debug::LogError(fmt::format("Battlefield.GetHeroPos: no hero slot {} (the castle has {})",
                                            slot, slots ? slots->childCount() : 0));
        return transform()->position();
    }
    return slots->GetChild(slot - 1)->position();
}

Vector3 Battlefield::AttackedPos() const {
    const auto* box = dynamic_cast<const engine::BoxCollider*>(collider.get());
    if (!box) {
        engine::Debug::LogError("Battlefield.AttackedPos: the castle has no box collider");
        return transform()->position();
    }
    const int a = engine::Random::Range(-1000, 1000);
    const int b = engine::Random::Range(0, 1000);
    // x is the right face of the box, and a / 2000 is a share of its height from the centre: with
    // size.y 4, a = 500 lands 1 above it.
    const Vector3 local{box->center.x + box->size.x / 2,
                        box->center.y + box->size.y * static_cast<float>(a) / 2000, box->center.z};
    Vector3 point = box->transform()->TransformPoint(local);
    // Depth is added after the transform, in world units whatever the model's scale: b = 250 moves
    // the point by 0.25.
    point.z += static_cast<float>(b) / 1000;
    return point;
}

// Null while there is no model; Creature::GetTargetPos then aims at the castle's own transform.
Transform* Battlefield::Root() const {
    const GameObject* model = castle.get();
    return model ? model->transform() : nullptr;
}

void Battlefield::OnInjured(int damage) {
    game::BuffControl* buffs = BuffControl();
    const int64_t d = buffs ? buffs->OnDamage(damage) : damage;
    const int64_t next = std::clamp<int64_t>(static_cast<int64_t>(hp) - d, 0, std::max(maxHp, 0));
    if (next == hp) return;
    const int old = hp;
    SetHp(next);
    // hp is already 0 and saved here, so a hero chosen while the fall is handled is refused by
    // CreateHero.
    if (hp == 0) OnDead();
    if (GameObject* shake = shakeEffect.get()) shake->SetActive(true);
    HpChange();
    const float max = static_cast<float>(maxHp);
    // Both sides of the hit are compared so that the event marks the crossing: with maxHp 100, 70
    // to 55 sends it, 55 to 40 does not, and landing on 60 counts.
    if (static_cast<float>(hp) / max <= 0.6f && static_cast<float>(old) / max > 0.6f) BuffEvent();
}

GameObject* Battlefield::TakeModel(const std::string& path) {
    GameObject* model = ResourcesBuilder::Instance()->GetGameObject(path);
    if (!model) return nullptr;  // the builder names the missing resource
    Transform* node = model->transform();
    // A model from the pool may still carry its last placement, so it is reset before being
    // switched on.
    node->SetParent(castleRoot ? castleRoot.get() : transform(), false);
    node->SetLocalPosition(Vector3::zero());
    node->SetLocalRotation(engine::Quaternion::identity());
    model->SetActive(true);
    return model;
}

void Battlefield::UpgradeCastle() {
    // A ruin swap left pending would later replace the new standing model with the ruin.
    if (timerID > 0) {
        Timer::Instance()->RemoveTimer(timerID);
        timerID = 0;
    }
    if (GameObject* old = castle.get()) ResourcesBuilder::Instance()->Recycle(old);
    castle = nullptr;
    const BattlefieldCfg* row = GameDataHelp::Instance().GetBattlefieldModelConfig(battlefieldLevel);
    // Without a row the castle is left with no model, and maxHp, the node handles and the
    // background stay as they were.
    if (!row) return;  // the facade names the missing level
    if (GameObject* model = TakeModel(row->res)) {
        castle = model;
        Transform* node = model->transform();
        hit = node->Find("hit");
        Transform* shake = node->Find("shakeEffect");
        shakeEffect = shake ? shake->gameObject() : nullptr;
        heroPos = node->Find("arms");
        engine::Collider* box = model->GetComponentInChildren<engine::Collider>(true);
        collider = box;
        // The box searches look by layer, and OwnerOf then climbs from this box, so castleRoot has
        // to lie below the castle's object for a hit to find it.
        if (box) box->gameObject()->SetLayer(static_cast<int>(ObjectGroup::Battlefiled));
    } else {
        // These parts belonged to the recycled model, so they are dropped; GetHeroPos and
        // AttackedPos then fall back to the castle's position.
        hit = nullptr;
        shakeEffect = nullptr;
        heroPos = nullptr;
        collider = nullptr;
    }
    if (engine::SpriteRenderer* bg = background.get()) {
        // The name is assigned once its sprite has loaded, so a missing one keeps the previous
        // background.
        if (engine::Resources::Load<engine::Sprite>(row->bgIcon)) {
            bg->sprite = row->bgIcon;
        } else {
            engine::Debug::LogError(fmt::format("Battlefield: background {} of castle level {} is missing",
                                                row->bgIcon, battlefieldLevel));
        }
    }
    maxHp = row->hp;
    SetHp(hp);
    HpChange();
}

void Battlefield::ChangeDeadCastle() {
    if (GameObject* old = castle.get()) ResourcesBuilder::Instance()->Recycle(old);
    castle = nullptr;
    // When the timer led here it has fired; clearing its id keeps the next UpgradeCastle from
    // removing it again.
    timerID = 0;
    const BattlefieldCfg* row = GameDataHelp::Instance().GetBattlefieldModelConfig(battlefieldLevel);
    if (!row) return;
    castle = TakeModel(row->die);
}

void Battlefield::OnDead() {
    const Transform* at = castleRoot ? castleRoot.get() : transform();
    EffectHelp::Instance()->PlayEffect(kBlastEffect, at->position(), 3.0f);
    // The castle may be gone when the timer fires, so the callback holds a handle and does nothing
    // once that is empty.
    engine::Handle<Battlefield> self(this);
    timerID = Timer::Instance()->AddTimer(GameOtherConfig::Instance()->castleDeadChangeInterval, [self] {
        if (Battlefield* field = self.get()) field->ChangeDeadCastle();
    });
    if (game::BuffControl* buffs = BuffControl()) {
        buffs->Clear();
        buffs->ClearSerialize();
    }
    // The heroes of the use list leave the field without a death of their own.
    for (int heroId : PlayerData::Instance().LoadHeroUseList())
        if (heroId != 0) UnloadHero(heroId);
    // Sent last: listeners find the buffs cleared and the heroes taken off, though the ruin is
    // still to come.
    MsgCenter::Instance().SendMsg(MsgType::BattlefieldDead);
}

void Battlefield::OnUpgrde(MsgType /*type*/, const MsgArgs& /*args*/) {
    battlefieldLevel = SavedRun::Instance().CastleLevel();
    // A fallen castle keeps its ruin; the revive builds the new level at full hit points.
    if (SavedRun::Instance().PlayerState() == SavedRun::kFallen || hp <= 0) return;
    const BattlefieldCfg* row = GameDataHelp::Instance().GetBattlefieldModelConfig(battlefieldLevel);
    if (row) {
        const int64_t gain = static_cast<int64_t>(std::ceil(static_cast<float>(row->hp) * 0.1f));
        const int64_t raised = std::min<int64_t>(static_cast<int64_t>(hp) + gain, PlayerData::kFullHp);
        // Assigned without SetHp, which would cut at the old maximum: hp 1000 of 1000 and a row of
        // 1505 gain 151, giving 1151 where kFullHp allows it, before UpgradeCastle raises maxHp.
        hp = static_cast<int>(raised);
        PlayerData::Instance().SetBattlefieldHP(hp);
    }
    UpgradeCastle();
}

void Battlefield::HpChange() {
    MsgCenter::Instance().SendMsg(MsgType::HpChange, {MsgArg(hp), MsgArg(maxHp)});
}

void Battlefield::BuffEvent() {
    MsgCenter::Instance().SendMsg(MsgType::BuffEvent, {MsgArg(1)});
}

void Battlefield::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::BattlefieldUpgrade,
                                           EventListenerDelegate(this, &Battlefield::OnUpgrde), 0);
    MsgCenter::Instance().RegisterObserver(MsgType::ChooseHero,
                                           EventListenerDelegate(this, &Battlefield::OnChooseHero), 0);
    MsgCenter::Instance().RegisterObserver(MsgType::UnLoadHero,
                                           EventListenerDelegate(this, &Battlefield::OnUnLoadHero), 0);
}

void Battlefield::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::BattlefieldUpgrade,
                                         EventListenerDelegate(this, &Battlefield::OnUpgrde));
    MsgCenter::Instance().RemoveObserver(MsgType::ChooseHero,
                                         EventListenerDelegate(this, &Battlefield::OnChooseHero));
    MsgCenter::Instance().RemoveObserver(MsgType::UnLoadHero,
                                         EventListenerDelegate(this, &Battlefield::OnUnLoadHero));
}

void Battlefield::InitHeros() {
    const std::vector<int> use = PlayerData::Instance().LoadHeroUseList();
    const int slots = GameDataHelp::Instance().GetBattlefieldMaxPosNum();
    // Zero marks an empty slot without shifting the rest: a list of 7, 0, 9 puts hero 9 at index
    // 2.
    for (int i = 0; i < slots && i < static_cast<int>(use.size()); ++i)
        if (use[static_cast<size_t>(i)] != 0) CreateHero(use[static_cast<size_t>(i)], i);
}

void Battlefield::CreateHero(int heroId, int slotIndex) {
    if (SavedRun::Instance().PlayerState() == SavedRun::kFallen || hp <= 0) {
        engine::Debug::LogWarning(
            fmt::format("Battlefield.CreateHero: the castle is fallen; hero {} is not placed", heroId));
        return;
    }
    Transform* slots = heroPos.get();
    const int children = slots ? slots->childCount() : 0;
    const int listed = static_cast<int>(PlayerData::Instance().LoadHeroUseList().size());
    // InitHeros bounds the index by slot rows and use list, OnChooseHero not at all; the slots of
    // the present model are checked here for both.
    if (slotIndex < 0 || slotIndex >= children || slotIndex >= listed) {
        engine::Debug::LogError(
            fmt::format("Battlefield.CreateHero: no hero slot {} (the castle has {}, the use list {}); hero "
                        "{} is not placed",
                        slotIndex, children, listed, heroId));
        return;
    }
    CreatureManager::Instance()->CreateHero(heroId, slots->GetChild(slotIndex),
                                            GameDataHelp::Instance().GetPosType(slotIndex + 1));
}

void Battlefield::UnloadHero(int heroId) {
    CreatureManager::Instance()->RemoveHero(heroId);
}

void Battlefield::OnChooseHero(MsgType /*type*/, const MsgArgs& args) {
    if (args.size() < 2) return;
    CreateHero(args[0].AsInt(), args[1].AsInt());
}

void Battlefield::OnUnLoadHero(MsgType /*type*/, const MsgArgs& args) {
    if (args.empty()) return;
    UnloadHero(args[0].AsInt());
}

}  // namespace game
