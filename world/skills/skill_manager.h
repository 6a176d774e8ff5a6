// The factory and registry of the skills ("SkillManager" in the world scene; a MonoSingleton).
//
//   MainSkill* s = SkillManager::Instance()->CreateMainSkill(3, hero);   // null: no skill, logged
//   SkillManager::Instance()->DestorySkill(s);
//
// Factories (each looks the row up with GameDataHelp::GetSkillConfig and loads the asset at its `res`
// as the kind's asset type; a missing row, a missing or wrong-class asset, a Sing asset with fewer than
// three names, or an asset of another type than Damage without subData answers null with an error):
//   CreateMainSkill(id, owner)  "skill_<id>" under the manager, registered, Owner set, Init(row, asset,
//                               the owner's group)
//   CreateHandleSkill(id)       an unnamed root object, not registered, Init(row, asset, castle group)
//   CreateBuffSkill(id)         an unnamed root object, registered, Init(row, asset, castle group)
//   CreateSubSkill(parent, position, direction)
//                               an object under the manager holding an instance of the parent asset's
//                               subRes (from the pools, local zero, identity, scale 1) as its Root; a
//                               LightningChain for SubLink, else a SubSkill; registered; SelectObject,
//                               SelectPos and Atk from the parent; placed at the position with its right
//                               axis along the direction (Transform::SetRight: the smallest turn, so the
//                               launch keeps its depth); Init(the parent's row, subData, the parent's
//                               group); root and object shown. Null (logged) when the parent asset has no
//                               subData or its subRes does not load.
// DestorySkill(skill): a main skill stops playing and drops its animation handlers; a sub skill hands
// its Root back to its pool; then the skill leaves the registry and its object is destroyed at the end of
// the frame. A skill already destroyed is left alone, so a Root goes back exactly once.
// Clear destroys every registered skill so.
#pragma once

#include <vector>

#include "foundation/utility/singleton.h"
#include "world/skills/skill_base.h"

namespace game {

class MainSkill;
class HandleSkill;
class BuffSkill;
class SubSkill;

class SkillManager : public MonoSingleton<SkillManager> {
public:
    std::vector<engine::Handle<SkillBase>> skills;

    MainSkill* CreateMainSkill(int skillId, BaseObject* owner);
    HandleSkill* CreateHandleSkill(int skillId);
    BuffSkill* CreateBuffSkill(int skillId);
    SubSkill* CreateSubSkill(SkillBase* parent, engine::Vector3 position, engine::Vector3 direction);
    void DestorySkill(SkillBase* skill);
    void Clear();

    // The number of live registered skills.
    int Count() const;

private:
    template <class Data>
    Data* LoadAsset(int skillId, const SkillConfig*& row);
    void Register(SkillBase* skill);
};

}  // namespace game
