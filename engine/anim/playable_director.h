// Plays a timeline asset on a scene object, on game time (real time or by hand with timeUpdateMode) in
// the frame's animation step, while the component is active and enabled.
//
//   director->playableAsset = Resources::Load<TimelineAsset>("Animation/Tl_Plot_01");
//   director->stopped += Delegate<PlayableDirector*>(this, &StoryPanel::OnStop);
//   director->Play();
//
// Bindings join tracks, by name, to scene objects or components: in a template
// {"bindings": [{"track": "Rig", "target": {"ref": "Body", "component": "Anim.SkeletonAnimation"}}]}, or
// SetGenericBinding in code; they stay when the director gets another timeline.
//
// At its end a timeline stops (wrap None: the clips end, the graph is taken down, `stopped` is raised),
// holds its last time and keeps playing (Hold), or starts again from 0 (Loop). Stop() does the same as an
// end under None at any moment; a stopped director's time goes back to initialTime. Play() builds the graph
// and evaluates the start at once (clips under the start time begin playing). Play, Stop and SetTime called
// by a behaviour while the director evaluates take effect when the evaluation is over. Destroying the
// director ends its clips without raising `stopped` and without its mixers' OnGraphStop.
//
// Built-in tracks: "Anim.ActivationTrack" (activation_track.h) and "Anim.TransformTrack"
// (transform_track.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_ticker.h"
#include "engine/anim/timeline.h"
#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace engine {

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 0, UnscaledGameTime = 1, Manual = 2 };
enum class PlayState { Stopped = 0, Playing = 1, Paused = 2 };

struct TimelineBinding {
    std::string track;
    Handle<Object> target;
};

class PlayableDirector : public Component, public AnimationSteppable {
public:
    PlayableDirector();
    ~PlayableDirector() override;

    Handle<TimelineAsset> playableAsset;
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    double initialTime = 0;
    std::vector<TimelineBinding> bindings;

    Event<PlayableDirector*> played;
    Event<PlayableDirector*> paused;
    Event<PlayableDirector*> stopped;

    // Starts (or resumes) playing the current timeline; nothing without one.
    void Play();
    // Plays another timeline: a playing one is stopped first (raising `stopped`).
    void Play(TimelineAsset* asset);
    void Pause();
    void Resume();
    void Stop();
    // Applies the current time without moving it.
    void Evaluate();
    // Takes the graph down and builds it again from the asset (a playing director keeps playing).
    void RebuildGraph();

    double time() const { return time_; }
    // Moves to the time; the next evaluation starts and ends clips for it (nothing in between plays).
    void SetTime(double time);
    // The timeline's length: its asset's duration, else the end of its last clip.
    double duration() const;
    PlayState state() const { return state_; }

    void SetGenericBinding(std::string_view track, Object* target);
    // The bound object, null when none or gone.
    Object* GetGenericBinding(std::string_view track) const;

    // The built graph (empty while stopped).
    const std::vector<std::unique_ptr<TrackAsset>>& tracks() const { return tracks_; }
    TrackMixer* GetMixer(std::string_view track) const;

    // Moves a playing director by dt seconds (what a frame does; by hand in Manual mode).
    void Advance(double dt);
    void StepAnimation(float scaled, float real) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Build();
    void TearDown(bool stopping = true);
    void EvaluateRange(double from, double to, float dt);
    template <class F>
    void Tell(const char* hook, F&& f);
    void Later(std::function<void()> action);
    void RunLater();

    std::vector<std::unique_ptr<TrackAsset>> tracks_;
    std::vector<std::unique_ptr<TrackMixer>> mixers_;
    const TimelineAsset* built_ = nullptr;
    double builtDuration_ = 0;
    double time_ = 0;
    PlayState state_ = PlayState::Stopped;
    int evaluating_ = 0;
    std::vector<std::function<void()>> later_;
};

}  // namespace engine
