/*
 * Shows the prologue panel while the saved story step is 0, and turns a scene object into a
 * monster that looks after itself. Create prepares the component and announces it. From then on
 * Update runs the inherited monster step and also does the clean-up once IsDestroy is set, either
 * by that step or by the StoryStop message.
 */
#include "world/battle/story_manager.h"

#include <fmt/format.h>

#include <limits>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "world/run/game_help.h"
#include "world/run/panels.h"

namespace game {

void StoryManager::CheckStory() {
    if (PlayerData::Instance().GetStory() != 0) return;
    Panels::Show("StoryPanel", kLayer, false, true);
}

StoryMonstory* StoryMonstory::Create(engine::GameObject* object) {
    if (!object) return nullptr;
    const MonsterCfg* row = GameDataHelp::Instance().GetMonsterConfig(1);
    if (!row) return nullptr;  // the facade names the missing row
    auto* monster = object->GetComponent<StoryMonstory>();
    // An existing component is reused, so calling Create again on the same object does not stack a
    // second monster on it.
    if (!monster) monster = object->AddComponent<StoryMonstory>();
    // lowest() is the most negative float; min() would be the smallest positive one and would shut
    // out every negative x.
    monster->FightRange = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max()};
    engine::Vector3 at = object->transform()->position();
    at.z = GameHelp::Ground().z;
    object->transform()->SetPosition(at);
    monster->Init(row->baseHP, 0, row->baseSpeed, row->skillIDs, 0);
    object->SetActive(true);
    MsgCenter::Instance().SendMsg(MsgType::CreateStoryMonster, {MsgArg(monster)});
    s_last = monster;
    return monster;
}

void StoryMonstory::Update() {
    OnUpdate();
    if (!IsDestroy) return;
    ReleaseSkills();
    if (engine::SkeletonAnimation* skeleton = Animation(); skeleton && skeleton->valid())
        skeleton->Initialize(true);
    gameObject()->SetActive(false);
    if (OnDead) OnDead(this);
}

void StoryMonstory::OnEnable() {
    MsgCenter::Instance().RegisterObserver(MsgType::StoryStop,
                                           EventListenerDelegate(this, &StoryMonstory::OnStoryStop), 0);
}

void StoryMonstory::OnDisable() {
    MsgCenter::Instance().RemoveObserver(MsgType::StoryStop,
                                         EventListenerDelegate(this, &StoryMonstory::OnStoryStop));
}

void StoryMonstory::OnStoryStop(MsgType /*type*/, const MsgArgs& /*args*/) {
    // Only the flag is raised here. The skills and the skeleton are torn down in Update, after a
    // monster step and not in the middle of message delivery.
    IsDestroy = true;
}

}  // namespace game
