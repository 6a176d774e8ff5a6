/*
 * Fires one sub skill from the castle and then gives itself up to the manager, so an instance
 * serves a single Play.
 */
#include "world/skills/buff_skill.h"

#include <fmt/format.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "world/battle/battlefield.h"
#include "world/run/game_world.h"
#include "world/skills/skill_manager.h"

namespace game {

void BuffSkill::Init(const SkillConfig* cfg, SkillData* asset, ObjectGroup group) {
    SkillBase::Init(cfg, asset, group);
    data = dynamic_cast<BuffSkillData*>(asset);
    // Init clears the damage override, so ModifyAtk has to come after it.
    atk = -1;
}

void BuffSkill::Play() {
    if (destroyed()) return;
    const Battlefield* castle = GameWorld::Instance()->Battlefield();
    engine::Transform* castleRoot = castle ? castle->Root() : nullptr;
    SkillManager* manager = SkillManager::Instance();
    if (!castleRoot) {
        engine::Debug::LogWarning(fmt::format("Buff skill {}: no castle to fire from", Cfg ? Cfg->id : 0));
    } else {
        const engine::Vector3 offset = data ? data->offset : engine::Vector3{};
        manager->CreateSubSkill(this, castleRoot->TransformPoint(offset), {1, 0, 0});
    }
    // Comes last because CreateSubSkill takes this skill as its source; it also runs when nothing
    // was fired.
    manager->DestorySkill(this);
}

}  // namespace game
