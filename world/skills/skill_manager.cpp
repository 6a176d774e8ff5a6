#include "world/skills/skill_manager.h"

#include <fmt/format.h>

#include <string>

#include "data/tables/game_data_help.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "world/battle/base_object.h"
#include "world/skills/main_skill.h"

namespace game {

MainSkill* SkillManager::CreateMainSkill(int skillId, BaseObject* owner) {
    const SkillConfig* row = GameDataHelp::Instance().GetSkillConfig(skillId);
    if (!row || !owner) return nullptr;  // the facade names the missing row
    const MainSkillData* asset = nullptr;
    if (!row->res.empty()) {
        asset = engine::Resources::Load<MainSkillData>(row->res);
        if (!asset)
            engine::Debug::LogWarning(
                fmt::format("SkillManager: skill {} has no asset at {}", skillId, row->res));
    }
    engine::GameObject* go = engine::GameObject::Create("skill_" + std::to_string(skillId), transform());
    auto* skill = go->AddComponent<MainSkill>();
    skills.insert(skill);
    skill->Owner = owner;
    skill->Init(row, asset, owner->Group());
    return skill;
}

void SkillManager::DestorySkill(MainSkill* skill) {
    if (!skill) return;
    skill->Stop();
    skills.erase(skill);
    engine::Object::Destroy(skill->gameObject());
}

}  // namespace game
