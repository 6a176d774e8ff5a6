/*
 * Turns a stream of finger positions into hits by comparing the colliders under the point with
 * those under it at the previous call. `record` holds the previous set and `record2` collects the
 * current one; they change places at the end of each test. Stop empties the memory, so the next
 * touch counts as a fresh entry everywhere.
 */
#include "world/skills/handle_skill.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "world/presentation/audio_manager.h"
#include "world/presentation/sound_manager.h"
#include "world/run/game_help.h"

namespace game {

HandleSkill::HandleSkill() {
    record.reserve(kResultCount);
    record2.reserve(kResultCount);
}

void HandleSkill::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    SkillBase::Init(cfg, asset, group);
    soundLastTime = 0;
}

void HandleSkill::Hit(engine::Vector2 point) {
    const SkillData* a = Asset.get();
    if (!a) return;
    const engine::Vector3 ground = GameHelp::Ground();
    const int found = engine::Physics::OverlapBoxNonAlloc({point.x, ground.y, ground.z}, a->range,
                                                          selectResultArray, GetMask());
    for (int i = 0; i < found; ++i) {
        auto* box = dynamic_cast<engine::BoxCollider*>(selectResultArray[static_cast<size_t>(i)]);
        if (!box) continue;
        const engine::GameObject* holder = box->gameObject();
        const engine::Transform* parent = holder->transform()->parent();
        const engine::Vector3 p = parent ? parent->position() : holder->transform()->position();
        const engine::Bounds& b = box->KeptBounds(holder);
        // A parent drawn at y 3 whose box centre lies 1 above it gives centre.y 4; with extents.y
        // 1 the finger hits from y 3 to 5.
        const engine::Vector3 centre = GameHelp::ConvertCoord3To2(p) + (b.center - p);
        if (std::abs(point.x - centre.x) > b.extents.x || std::abs(point.y - centre.y) > b.extents.y)
            continue;
        const bool before =
            std::any_of(record.begin(), record.end(), [box](const auto& h) { return h.get() == box; });
        if (!before) {
            BaseObject* target = BaseObject::OwnerOf(box);
            if (target && target->CanBeAttacked()) {
                HitObject(target);
                const float now = engine::Time::time();
                if (soundLastTime < now) {
                    // Holds the time the sound is next due: a hit at 10.0 with interval 0.2 mutes
                    // hits up to 10.2, though they still do damage.
                    soundLastTime = now + soundInterval;
                    SoundManager* sound = AudioManager::Instance();
                    sound->PlayOneShot(sound->GetClip(kSwipeSound));
                }
            }
        }
        // Recorded even when the owner could not be attacked, so a unit that becomes attackable
        // under a resting finger is hit only after the finger leaves and returns.
        record2.emplace_back(box);
    }
    record.swap(record2);
    record2.clear();
}

void HandleSkill::Stop() {
    soundLastTime = 0;
    record.clear();
}

}  // namespace game
