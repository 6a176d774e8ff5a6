// The skills as templates and assets know them.
#include "engine/core/registry.h"
#include "world/skills/main_skill.h"
#include "world/skills/skill_manager.h"

// Binds the range, targeting and animation members of MainSkillData to string keys in the shared
// type registry, and gives two skill components their names there without exposing fields of
// either.
ENGINE_REGISTRATION(GameSkills) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();
    r.AssetType<MainSkillData>("Skill.MainSkillData")
        .Field("range", &MainSkillData::range)
        .Field("targetGroup", &MainSkillData::targetGroup)
        .Field("type", &MainSkillData::type)
        .Field("random", &MainSkillData::random)
        .Field("aniList", &MainSkillData::aniList);
    r.Component<MainSkill>("MainSkill");
    r.Component<SkillManager>("SkillManager");
}
