// The story prologue and its monster.
//
// StoryManager (a plain singleton): CheckStory shows "StoryPanel" on layer 10 without the mask, reused, no
// argument, while the saved story step ("key_story") is 0.
//
// StoryMonstory: a Monster made from a scene object of the prologue, outside the registry and its counts.
// Create(object): monster row 1; the component (added when missing); FightRange the whole line; its z on
// the ground's; Init(row baseHP, attack 0, row baseSpeed, row skillIDs, exp 0); switched on;
// CreateStoryMonster [it]; StoryMonstory::Monster() is it. Each frame its own hook runs the monster step,
// then, once IsDestroy is set, its skills are destroyed, its skeleton forgets this life's handlers, the
// object is switched off and OnDead is called with it (once). StoryStop (observed while enabled) sets
// IsDestroy: it leaves without a death. Its death sends MonsterDead with exp 0 and no drop, like any
// monster's.
#pragma once

#include <functional>

#include "foundation/messaging/msg_center.h"
#include "foundation/utility/singleton.h"
#include "world/battle/monster.h"

namespace game {

class StoryManager : public Singleton<StoryManager> {
public:
    static constexpr int kLayer = 10;
    void CheckStory();
};

class StoryMonstory : public game::Monster {
public:
    std::function<void(Creature*)> OnDead;

    static StoryMonstory* Create(engine::GameObject* object);
    static StoryMonstory* Monster() { return s_last.get(); }

protected:
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStoryStop(MsgType type, const MsgArgs& args);
    static inline engine::Handle<StoryMonstory> s_last;
};

}  // namespace game
