// The skills' factory and registry, a scene singleton. CreateMainSkill(id, owner): the row
// (GameDataHelp::GetSkillConfig), its asset from the row's `res` (a row without one plays the defaults), a
// new object "skill_" + id under the manager, a registered MainSkill with its Owner, Init(row, asset,
// owner's Group); null, logged, for an id without a row. DestorySkill(skill): stopped (its animation
// handlers removed), its object destroyed at the end of the frame, out of the registry.
#pragma once

#include <vector>

#include "foundation/utility/singleton.h"

namespace game {

class BaseObject;
class MainSkill;

class SkillManager : public MonoSingleton<SkillManager> {
public:
    std::vector<engine::Handle<MainSkill>> skills;

    MainSkill* CreateMainSkill(int skillId, BaseObject* owner);
    void DestorySkill(MainSkill* skill);
    // The number of live registered skills.
    int Count() const;
};

}  // namespace game
