/*
 * Builds skills from a table row and an asset, and keeps handles to the registered ones so they
 * can be counted and destroyed together. The factories that take an id go through LoadAsset, which
 * rejects bad data before any object is made; CreateSubSkill takes its row and asset from the
 * parent skill instead. Each factory hands over the row, asset and group through Init.
 * DestorySkill is the way out for a single skill, and Clear runs it for each live one.
 */
#include "world/skills/skill_manager.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "foundation/utility/resources_builder.h"
#include "foundation/utility/util.h"
#include "world/skills/buff_skill.h"
#include "world/skills/handle_skill.h"
#include "world/skills/main_skill.h"
#include "world/skills/sub_skill.h"

namespace game {

namespace {
// What a skill asset must hold for its kind to use it; the reason it cannot, or null.
const char* Unusable(const SkillData& asset) {
    // CreateSubSkill needs subData to build what such a skill spawns, so its absence is caught at
    // load time and not in the middle of a fight.
    if (asset.type != EventType::Damage && !asset.subData) return "a spawning type without subData";
    // The cast gives null for an asset that is not a MainSkillData, which skips the check. The
    // default aniList holds one name, so an asset set to Sing with its list left alone is refused
    // here.
    if (const auto* main = dynamic_cast<const MainSkillData*>(&asset);
        main && main->aniType == AnimationType::Sing && main->aniList.size() < 3)
        return "a Sing cycle with fewer than three animation names";
    return nullptr;
}
}  // namespace

// Answers the asset, or null after logging the reason. The row is set even when the asset then
// fails to load, so callers must test the returned asset and not the row.
template <class Data>
Data* SkillManager::LoadAsset(int skillId, const SkillConfig*& row) {
    row = GameDataHelp::Instance().GetSkillConfig(skillId);
    if (!row) {
        engine::Debug::LogError(fmt::format("Skill {}: no row in the skill table", skillId));
        return nullptr;
    }
    auto* asset = engine::Resources::Load<Data>(row->res);
    if (!asset) {
        engine::Debug::LogError(fmt::format("Skill {}: no {} at \"{}\"", skillId,
                                            engine::TypeNameOf(typeid(Data), true), row->res));
        return nullptr;
    }
    if (const char* why = Unusable(*asset)) {
        engine::Debug::LogError(fmt::format("Skill {}: the asset \"{}\" has {}", skillId, row->res, why));
        return nullptr;
    }
    return asset;
}

void SkillManager::Register(SkillBase* skill) {
    // Handles of skills that went away without DestorySkill are dropped here, so the list does not
    // grow with dead entries. Between registrations some may remain, which is why Count filters
    // them too.
    std::erase_if(skills, [](const engine::Handle<SkillBase>& h) { return !h.get(); });
    skills.emplace_back(skill);
}

int SkillManager::Count() const {
    return static_cast<int>(
        std::count_if(skills.begin(), skills.end(), [](const auto& h) { return h.get() != nullptr; }));
}

MainSkill* SkillManager::CreateMainSkill(int skillId, BaseObject* owner) {
    const SkillConfig* row = nullptr;
    auto* asset = LoadAsset<MainSkillData>(skillId, row);
    if (!asset) return nullptr;
    auto* go = engine::GameObject::Create("skill_" + std::to_string(skillId), transform());
    auto* skill = go->AddComponent<MainSkill>();
    Register(skill);
    skill->SetOwner(owner);
    // Without an owner the skill gets the default ObjectGroup value.
    skill->Init(row, asset, owner ? owner->Group() : ObjectGroup{});
    return skill;
}

HandleSkill* SkillManager::CreateHandleSkill(int skillId) {
    const SkillConfig* row = nullptr;
    auto* asset = LoadAsset<SkillData>(skillId, row);
    if (!asset) return nullptr;
    // Because it is not registered, Count and Clear pass it over and the caller has to destroy it,
    // as SkillHandle::OnDestroy does.
    auto* skill = engine::GameObject::Create("")->AddComponent<HandleSkill>();
    skill->Init(row, asset, ObjectGroup::Battlefiled);
    return skill;
}

BuffSkill* SkillManager::CreateBuffSkill(int skillId) {
    const SkillConfig* row = nullptr;
    auto* asset = LoadAsset<BuffSkillData>(skillId, row);
    if (!asset) return nullptr;
    auto* skill = engine::GameObject::Create("")->AddComponent<BuffSkill>();
    Register(skill);
    skill->Init(row, asset, ObjectGroup::Battlefiled);
    return skill;
}

SubSkill* SkillManager::CreateSubSkill(SkillBase* parent, engine::Vector3 position,
                                       engine::Vector3 direction) {
    const SkillData* asset = parent ? parent->Asset.get() : nullptr;
    if (!asset) return nullptr;
    SkillData* sub = asset->subData.get();
    if (!sub) {
        engine::Debug::LogError(
            fmt::format("{}: its asset \"{}\" has no subData", parent->gameObject()->name(), asset->path()));
        return nullptr;
    }
    // The effect is fetched before the sub skill's object is created, so a failed load leaves no
    // empty object under the manager.
    engine::GameObject* shown = ResourcesBuilder::Instance()->GetGameObject(asset->subRes);
    if (!shown) {
        engine::Debug::LogError(fmt::format("{}: the sub skill's effect \"{}\" does not load",
                                            parent->gameObject()->name(), asset->subRes));
        return nullptr;
    }
    auto* go = engine::GameObject::Create("sub_" + sub->name(), transform());
    shown->transform()->SetParent(go->transform(), false);
    Util::Normalize(shown->transform());
    SubSkill* skill = nullptr;
    // The parent asset's type decides, not the sub asset's own; SubSkill and MulArcher both end in
    // the plain class.
    if (asset->type == EventType::SubLink) {
        skill = go->AddComponent<LightningChain>();
    } else {
        skill = go->AddComponent<SubSkill>();
    }
    Register(skill);
    skill->SetRoot(shown);
    // Target, attack, position and direction are all in place before Init, since a flight reads
    // its aim and launch from them when it is initialised.
    skill->SelectObject = parent->SelectObject;
    skill->SelectPos = parent->SelectPos;
    skill->SetAtk(parent->Atk());
    go->transform()->SetPosition(position);
    go->transform()->SetRight(direction);
    // The row is the parent's, so a flight takes its speed and distance from there, while the
    // asset is the sub skill's own.
    skill->Init(parent->Cfg, sub, parent->Group);
    shown->SetActive(true);
    go->SetActive(true);
    return skill;
}

void SkillManager::DestorySkill(SkillBase* skill) {
    if (!skill || skill->destroyed_) return;
    // Set before Release, so a call that comes back here during the release returns at once.
    skill->destroyed_ = true;
    skill->Release();
    // The object lives on until the end of the frame and its handle may still resolve, so the
    // skill is also matched by pointer.
    std::erase_if(skills,
                  [skill](const engine::Handle<SkillBase>& h) { return !h.get() || h.get() == skill; });
    engine::Object::Destroy(skill->gameObject());
}

void SkillManager::Clear() {
    std::vector<engine::Handle<SkillBase>> all;
    // DestorySkill erases from skills, which would invalidate a loop over that list; the loop
    // therefore runs over a swapped-out copy. Each handle is resolved only when its turn comes, in
    // case an earlier release ended that skill.
    all.swap(skills);
    for (auto& h : all) {
        if (SkillBase* s = h.get()) DestorySkill(s);
    }
    skills.clear();
}

}  // namespace game
