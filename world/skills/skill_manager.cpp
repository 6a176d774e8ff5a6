#include "world/skills/skill_manager.h"

#include <fmt/format.h>

#include <algorithm>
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
    skills.emplace_back(skill);
    skill->SetOwner(owner);
    skill->Init(row, asset, owner->Group());
    return skill;
}

void SkillManager::DestorySkill(MainSkill* skill) {
    if (!skill) return;
    skill->Stop();
    std::erase_if(skills, [skill](const auto& h) { return h.get() == skill || !h; });
    engine::Object::Destroy(skill->gameObject());
}

int SkillManager::Count() const {
    return static_cast<int>(
        std::count_if(skills.begin(), skills.end(), [](const auto& h) { return static_cast<bool>(h); }));
}

}  // namespace game
