// The story prologue (layer 10, no mask), opened by StoryManager::CheckStory while "key_story" is 0.
//
// Start: the curtain's skeleton plays "Open" once (speed 1, mix 0.2). Show: `mask` takes pointer input, the
// curtain goes over `curtainPos` (through the main camera to the screen, from there through the camera of
// the curtain's root canvas, at z 0), and `startDelay` later StartStory: the story object "Animation/
// P_Plot_01" from the resource builder at `storyPos`, its director given "Animation/Tl_Plot_01", OnStop on
// its `stopped`, shown and played. OnStop: "Shut" (mix 0.2) with "Open" queued (mix 0.2); `midDelay` later
// the same director plays "Animation/Tl_Plot_02" with OnStop2 on `stopped`. OnStop2 starts the fight watch:
// the mask lets pointer input through to the battlefield, the node `monsterNode` under the story object
// becomes the story monster (StoryMonstory::Create), and once it is marked for removal the story closes.
//
// Every delayed step is a sequence on game time, run at once for 0.001 s or less; Close stops them all.
// OnSkip (the skip button): "key_guides" |= 1 (the AttackMonster guide counts as done), then Close.
// Close runs once: the sequences stop, both handlers leave the director, "key_story" = 1,
// "A_StoryPanel_Exit" plays on `ani`, the skip button stops taking clicks, StoryStop is sent at once, and
// 0.5 s later the story object goes through ResourcesBuilder::Destroy and the panel destroys itself. A
// second skip, or a skip in the frame the watch closes, changes nothing.
//
// A story that cannot play (no story object, no director on it, a timeline missing, no `monsterNode`
// under it, no monster made of it) is logged and closed as a skip without the guide bit would be: the
// prologue is over, never stuck. `stopDelay` and `monsterPos` are kept and not read.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/anim/playable_director.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/coroutine/coroutine.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "world/battle/story_manager.h"

namespace game {

class StoryPanel : public Vessmark::BaseUI {
public:
    // How the prologue ended, for the run's summary.
    enum class End { None, Played, Skipped, CutShort };

    static constexpr const char* kStoryObject = "Animation/P_Plot_01";
    static constexpr const char* kFirstTimeline = "Animation/Tl_Plot_01";
    static constexpr const char* kSecondTimeline = "Animation/Tl_Plot_02";
    static constexpr const char* kExitClip = "A_StoryPanel_Exit";
    static constexpr float kExitTime = 0.5f;
    static constexpr float kMix = 0.2f;
    // Delays at or under this run their step at once.
    static constexpr float kNoWait = 0.001f;

    // ---- parameters
    float startDelay = 0.667f;
    float midDelay = 1.667f;
    engine::Vector3 storyPos{};
    engine::Vector3 curtainPos{};
    std::string monsterNode;
    float stopDelay = 1;
    engine::Vector3 monsterPos{};

    // ---- state
    engine::Handle<engine::PlayableDirector> current;

    // ---- template references
    engine::Handle<engine::Graphic> mask;
    engine::Handle<engine::RectTransform> curtain;
    engine::Handle<engine::SkeletonGraphic> skeleton;
    engine::Handle<engine::Animation> ani;
    engine::Handle<engine::Button> skipBtn;

    void OnShow(const std::any& arg) override;
    void StartStory();
    void OnStop(engine::PlayableDirector* director);
    void OnStop2(engine::PlayableDirector* director);
    void OnSkip();
    void Close();

    // For the tests and the scripted player.
    bool closed() const { return end_ != End::None; }
    End end() const { return end_; }
    engine::GameObject* storyObject() const { return story_.get(); }
    StoryMonstory* monster() const { return monster_.get(); }
    // The fight watch runs: the mask lets input through and the story monster is out.
    bool fighting() const { return fighting_; }

protected:
    void Start() override;

private:
    // Runs `step` `seconds` of game time later (at once for kNoWait or less).
    void Delay(float seconds, std::function<void()> step);
    engine::Coroutine After(float seconds, std::function<void()> step);
    engine::Coroutine FightWatch();
    void PlaceCurtain();
    void PlayTimeline(const char* path, void (StoryPanel::*handler)(engine::PlayableDirector*));
    // A story that cannot go on: logged, then closed.
    void GiveUp(const std::string& why);
    void Close(End end);
    void Finish();

    engine::Handle<engine::GameObject> story_;
    engine::Handle<StoryMonstory> monster_;
    End end_ = End::None;
    bool fighting_ = false;
};

}  // namespace game
