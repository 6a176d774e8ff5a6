/*
 * Finds targets in a box, damages them and spawns follow-up skills. Update leads to BaseStep,
 * which runs either timed damage or a contact test; both fill `tempSelect` through BoxSelect,
 * empty it through Hit and end in Complete. Other kinds call the same pieces from their own steps.
 * The overlap buffer is shared by every instance, so its results must be used up before the next
 * query. `destroyed_` stops the step once the manager has taken the skill back.
 */
#include "world/skills/skill_base.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/tables/game_other_config.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "world/presentation/audio_manager.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/sound_manager.h"
#include "world/run/game_help.h"
#include "world/skills/skill_manager.h"

namespace game {

namespace {
constexpr float kTiny = 1e-4f;
// Both masks are named from the castle's side; GetMask swaps them for a monster's skill.
constexpr int kHostileMask = LayerMaskOf(ObjectGroup::Monster);
constexpr int kFriendlyMask = LayerMaskOf(ObjectGroup::Battlefiled) | LayerMaskOf(ObjectGroup::Hero);
}  // namespace

SkillBase::SkillBase() {
    record.reserve(kResultCount);
    tempSelect.reserve(kResultCount);
    temp.reserve(kResultCount);
    tempVec3.reserve(16);
}

int SkillBase::Atk() const {
    return Cfg ? Cfg->atk : 0;
}

void SkillBase::SetAtk(int /*value*/) {}

void SkillBase::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    Cfg = cfg;
    Asset = asset;
    Group = group;
    record.clear();
    // `lastTime` holds when the next selection is due, so 0 lets the first step select without
    // waiting.
    lastTime = 0;
    time = asset ? asset->damageTime : 0;
}

void SkillBase::Complete() {
    CreateSub();
    // The sub skill is made first, while its source is still whole. This check keeps a skill
    // already handed over from going to DestorySkill twice.
    if (destroyed_) return;
    if (const SkillData* a = Asset.get(); a && a->autoDestory) SkillManager::Instance()->DestorySkill(this);
}

int SkillBase::GetMask() const {
    const SkillData* a = Asset.get();
    if (!a) return 0;
    const bool own = Group == ObjectGroup::Battlefiled || Group == ObjectGroup::Hero;
    const bool monster = Group == ObjectGroup::Monster;
    if (!own && !monster) return 0;
    if (a->targetGroup == SelectTargets::Hostile) return own ? kHostileMask : kFriendlyMask;
    if (a->targetGroup == SelectTargets::Friendly) return own ? kFriendlyMask : kHostileMask;
    return 0;
}

bool SkillBase::InRecord(const BaseObject* object) const {
    return std::any_of(record.begin(), record.end(), [&](const auto& h) { return h.get() == object; });
}

void SkillBase::CheckRecord() {
    // A target that cannot be attacked for the moment is forgotten too, so it can be selected
    // again once it can.
    std::erase_if(record, [](const engine::Handle<BaseObject>& h) {
        const BaseObject* o = h.get();
        return !o || !o->CanBeAttacked();
    });
}

void SkillBase::BoxSelect(std::vector<BaseObject*>& list) {
    list.clear();
    const SkillData* a = Asset.get();
    const int n = Cfg ? Cfg->num : 0;
    if (!a || n <= 0) return;
    const int found =
        engine::Physics::OverlapBoxNonAlloc(transform()->position(), a->range, selectResultArray, GetMask());
    if (!a->useRepeatSelect) CheckRecord();
    // The limit counts targets taken, not colliders: with `num` 2 and four units found, the first
    // already in `record`, the second and third are taken and the fourth stays free for a later
    // selection.
    for (int i = 0; i < found && static_cast<int>(list.size()) < n; ++i) {
        BaseObject* target = BaseObject::OwnerOf(selectResultArray[static_cast<size_t>(i)]);
        if (!target || !target->CanBeAttacked()) continue;
        if (a->useRepeatSelect) {
            list.push_back(target);
        } else if (!InRecord(target)) {
            list.push_back(target);
            // Recording inside the loop also filters out a second collider of the same unit within
            // this selection.
            record.emplace_back(target);
        }
    }
}

void SkillBase::HitObject(BaseObject* target) {
    if (!target) return;
    if (const SkillData* a = Asset.get()) {
        if (!a->hitEffect.empty()) {
            engine::Transform* parent =
                target->Group() == ObjectGroup::Battlefiled ? nullptr : target->AttackedNode();
            EffectHelp::Instance()->PlayEffect(a->hitEffect,
                                               GameHelp::ConvertCoord3To2(transform()->position()),
                                               transform()->right(), a->hitEffectTime, parent);
        }
        if (!a->hitSound.empty()) {
            SoundManager* sound = AudioManager::Instance();
            sound->PlayOneShot(sound->GetClip(a->hitSound));
        }
    }
    // Atk is virtual, so a kind's own damage value or override applies here.
    target->OnInjured(Atk());
}

void SkillBase::Hit(std::vector<BaseObject*>& list) {
    for (BaseObject* target : list)
        HitObject(target);
    // The list holds raw pointers, so it is emptied at once instead of being carried into a later
    // frame.
    list.clear();
}

void SkillBase::Hit() {
    BoxSelect(tempSelect);
    Hit(tempSelect);
}

void SkillBase::IntervalCheck() {
    // Stops a skill that outlives its Complete from completing again; a damageTime of 0 also ends
    // here, with no hit and no Complete.
    if (time < kTiny) return;
    time -= engine::Time::deltaTime();
    const float now = engine::Time::time();
    if (lastTime < now) {
        // Counted from now rather than from the missed due time, so a long frame gives one
        // selection and no catch-up burst.
        lastTime = now + (Asset ? Asset->damageInterval : 0);
        BoxSelect(tempSelect);
        Hit(tempSelect);
    }
    // The hits just dealt may have led to this skill's destruction, hence the second look at the
    // flag.
    if (time <= 0 && !destroyed_) Complete();
}

void SkillBase::Update() {
    BaseStep();
}

void SkillBase::BaseStep() {
    const SkillData* a = Asset.get();
    if (destroyed_ || !a || a->flyEnd) return;
    if (!a->obstructEnd) {
        IntervalCheck();
        return;
    }
    const float now = engine::Time::time();
    if (lastTime >= now) return;
    lastTime = now + kObstructInterval;
    BoxSelect(tempSelect);
    if (tempSelect.empty()) return;
    Hit(tempSelect);
    // Without autoDestory the skill lives on and a later find completes it again; `record` keeps
    // units already hit from doing so unless useRepeatSelect is set.
    Complete();
}

void SkillBase::CreateSub() {
    const SkillData* a = Asset.get();
    if (!a || a->subRes.empty()) return;
    if (a->type == EventType::MulArcher) {
        CreateArrow(transform()->position(), a->subNum);
    } else {
        SkillManager::Instance()->CreateSubSkill(this, transform()->position(), transform()->right());
    }
}

void SkillBase::CreateArrow(engine::Vector3 p, int count) {
    const engine::Vector3 d = SelectPos - p;
    const float s = Cfg ? Cfg->speed : 0;
    engine::Vector3 launch;
    if (!Ballistic(d, s, GameOtherConfig::Instance()->gravity, launch)) {
        engine::Debug::LogWarning(
            fmt::format("{}: no ballistic launch (horizontal distance {}, speed {}); the arrows fly along "
                        "the line to the "
                        "target",
                        gameObject()->name(), engine::Vector3{d.x, 0, d.z}.magnitude(), s));
        // A zero offset has no direction, so the object's right axis is used instead.
        launch = d.sqrMagnitude() > 0 ? d : transform()->right();
    }
    GetForward(launch, count, tempVec3);
    // CreateSubSkill leaves tempVec3 alone; index so a reallocation could not bite either.
    for (size_t i = 0; i < tempVec3.size(); ++i)
        SkillManager::Instance()->CreateSubSkill(this, p, tempVec3[i]);
}

bool SkillBase::Ballistic(engine::Vector3 d, float speed, float gravity, engine::Vector3& launch) {
    const engine::Vector3 h{d.x, 0, d.z};
    const float length = h.magnitude();
    if (length < kTiny || speed < kTiny) return false;
    const float t = length / speed;
    const engine::Vector3 horizontal = h * (speed / length);
    // Solves d.y = vy * t + gravity * t² / 2 for vy, with gravity as a signed y acceleration. For
    // d (6, 2, 8), speed 5 and gravity -10, the ground distance is 10, t is 2 and the launch is
    // (3, 11, 4).
    launch = {horizontal.x, (d.y - 0.5f * gravity * t * t) / t, horizontal.z};
    return true;
}

void SkillBase::GetForward(engine::Vector3 v, int count, std::vector<engine::Vector3>& list) const {
    list.clear();
    list.push_back(v);
    const float angle = Asset ? Asset->angle : 0;
    const engine::Vector3 axis{0, 0, 1};
    // Each round adds a pair, and the size check drops the last minus turn for an even count:
    // count 4 with angle 10 gives 0, +10, -10 and +20 degrees.
    for (int k = 1; k <= count / 2; ++k) {
        const float degrees = static_cast<float>(k) * angle;
        list.push_back((engine::Quaternion::AngleAxis(degrees, axis) * v).normalized());
        if (static_cast<int>(list.size()) < count)
            list.push_back((engine::Quaternion::AngleAxis(-degrees, axis) * v).normalized());
    }
}

}  // namespace game
