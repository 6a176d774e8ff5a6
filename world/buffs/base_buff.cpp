/*
 * Makes buffs from table rows and supplies the default life cycle that the kinds extend.
 * CreateBuff picks the class from the row's type and copies the row into it; the holder then calls
 * Init, OnActive, OnUpdate and OnDie in that order. passTime carries the age from update to
 * update, and the effect handle links the object taken from the pool in OnActive to its return in
 * OnDie.
 */
#include "world/buffs/base_buff.h"

#include <fmt/format.h>

#include <algorithm>

#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/utility/resources_builder.h"
#include "world/battle/base_object.h"
#include "world/buffs/buff_kinds.h"

namespace game {

namespace {

std::unique_ptr<BaseBuff> KindOf(int type) {
    switch (type) {
        case 1:
            return std::make_unique<InvincibleBuff>();
        case 2:
            return std::make_unique<AttackSpeed>();
        case 3:
            return std::make_unique<Defense>();
        case 4:
            return std::make_unique<StopMonsterCreate>();
        case 5:
            return std::make_unique<ProuduceLineTurbo>();
        case 6:
            return std::make_unique<DoubleGold>();
        case 7:
            return std::make_unique<ED>();
        default:
            return nullptr;
    }
}

}  // namespace

std::unique_ptr<BaseBuff> BaseBuff::CreateBuff(int buffId) {
    const BuffConfig* row = GameDataHelp::Instance().GetBuffConfig(buffId);
    if (!row) return nullptr;
    std::unique_ptr<BaseBuff> buff = KindOf(row->type);
    if (!buff) {
        engine::Debug::LogError(fmt::format(
            "BaseBuff.CreateBuff: buff {} has type {}, which has no kind (1..7)", buffId, row->type));
        return nullptr;
    }
    // The copy has to come before the hooks, which read these fields: Defense, for one, fills its
    // shield from Hp in OnActive.
    buff->CopyRow(buffId, *row);
    return buff;
}

void BaseBuff::CopyRow(int buffId, const BuffConfig& row) {
    ID = buffId;
    UniqueID = GetUniqueNum();
    GroupID = row.groupId;
    Type = row.type;
    KeepOld = row.keepOld == 1;
    IsOnlyOne = row.isOnlyOne == 1;
    IsMix = row.isMix == 1;
    Persist = row.persist == 1;
    Duration = row.duration;
    Atk = row.atk;
    AtkSpeed = row.atkSpeed;
    Hp = static_cast<float>(row.hp);
    MoveSpeed = row.moveSpeed;
    Interval = row.interval;
    Effcets = row.effects;
    passTime = 0;
}

int BaseBuff::GetBuffGroupID(int buffId) {
    const BuffConfig* row = GameDataHelp::Instance().GetBuffConfig(buffId);
    return row ? row->groupId : 0;
}

void BaseBuff::ModifyRemainTime(float seconds) {
    // Sets the age so that Remain() equals the given seconds. With Duration 60, 12.5 seconds gives
    // passTime 47.5; 90 seconds would give -30, which is raised to 0 and leaves the full 60.
    passTime = std::max(Duration - seconds, 0.0f);
}

void BaseBuff::Init(BaseObject* targetObject, BaseObject* attackerObject) {
    target = targetObject;
    attacker = attackerObject;
}

void BaseBuff::OnActive() {
    // The list is tested first because front() on an empty vector is undefined.
    if (Effcets.empty() || Effcets.front().empty()) return;
    engine::GameObject* shown = ResourcesBuilder::Instance()->GetGameObject(Effcets.front());
    if (!shown) return;  // the builder names the missing resource
    effect = shown;
    // Before the castle has a model it has no Root; its own node stands in.
    if (const BaseObject* holder = target.get()) {
        const engine::Transform* at = holder->Root() ? holder->Root() : holder->transform();
        shown->transform()->SetPosition(at->position());
        shown->transform()->SetRotation(at->rotation());
    }
    shown->SetActive(true);
}

void BaseBuff::OnUpdate() {
    passTime += engine::Time::deltaTime();
    // Equality counts as expired, so a buff with Duration 0 is marked on its first update. Marking
    // is all that happens here; the holder calls OnDie and removes the buff.
    if (Duration <= passTime) IsDie = true;
}

void BaseBuff::OnDie() {
    if (engine::GameObject* shown = effect.get()) ResourcesBuilder::Instance()->Recycle(shown);
    // With the handle cleared, a repeated call cannot give the same object back to the pool twice.
    effect = nullptr;
}

}  // namespace game
