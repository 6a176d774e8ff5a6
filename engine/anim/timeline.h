// Timelines: tracks of clips on a time line, played by a PlayableDirector (playable_director.h).
//
// A data asset, <path>.asset.json:
//   {"type": "Anim.TimelineAsset", "fields": {"duration": 0,      // 0: the end of the last clip
//     "tracks": [{"type": "Game.RigTrack", "name": "Rig", "muted": false, "fields": {...},
//                 "clips": [{"type": "Game.RigClipAsset", "displayName": "", "start": 0, "duration": 5,
//                            "clipIn": 0, "fields": {"animationName": "walk"}}]}]}}
// Track and clip types are registered types (on TrackAsset and PlayableAsset); each director builds its
// own instances of them when it builds its graph, so a track may write into its clips freely. A clip of
// duration 0 takes its asset's own duration.
//
// Building a director's graph, for each track in order: the track's instance, then its clips' instances;
// the track builds its mixer, seeing the object bound to its name on the director; then each clip's asset
// creates the behaviour that plays it.
//
// A behaviour is told (with its Playable: the clip, the local time, the duration):
//   OnGraphStart / OnGraphStop   when the director starts playing / stops
//   OnBehaviourPlay              when its clip starts playing (and when the director resumes inside it)
//   OnBehaviourPause             when the director is paused inside its clip
//   OnClipEnd                    when its clip stops playing: its end passed, or the director stopped
//   ProcessFrame                 every evaluation while its clip plays, with the track's binding
// A clip plays from its start up to (not including) its end; a step that passes over a whole clip plays
// and ends it in the same step. Within one evaluation of a track, clips that end are told before clips
// that start.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"

namespace engine {

class PlayableDirector;
class TrackAsset;
class TimelineClip;

struct FrameData {
    float deltaTime = 0;
    float weight = 1;
};

class Playable {
public:
    // Time inside the clip (its clipIn included).
    double GetTime() const { return time_; }
    double GetDuration() const;
    const TimelineClip& clip() const { return *clip_; }
    PlayableDirector& director() const { return *director_; }

private:
    friend class PlayableDirector;
    const TimelineClip* clip_ = nullptr;
    PlayableDirector* director_ = nullptr;
    double time_ = 0;
};

class PlayableBehaviour {
public:
    virtual ~PlayableBehaviour() = default;
    virtual void OnGraphStart(Playable& playable) { (void)playable; }
    virtual void OnGraphStop(Playable& playable) { (void)playable; }
    virtual void OnBehaviourPlay(Playable& playable, const FrameData& info) { (void)playable, (void)info; }
    virtual void OnBehaviourPause(Playable& playable, const FrameData& info) { (void)playable, (void)info; }
    virtual void OnClipEnd(Playable& playable, const FrameData& info) { (void)playable, (void)info; }
    virtual void ProcessFrame(Playable& playable, const FrameData& info, Object* playerData) {
        (void)playable, (void)info, (void)playerData;
    }
    virtual void OnPlayableDestroy(Playable& playable) { (void)playable; }
};

// Base of clip assets.
class PlayableAsset : public Object {
public:
    // The behaviour that plays the clip (a behaviour that does nothing by default).
    virtual std::unique_ptr<PlayableBehaviour> CreatePlayable(PlayableDirector& director, GameObject* owner);
    // The asset's own length; 0 when it has none.
    virtual double duration() const { return 0; }
};

class TimelineClip {
public:
    double start = 0;
    double duration = 0;
    double clipIn = 0;
    std::string displayName;
    double end() const { return start + duration; }

    PlayableAsset* asset() const { return asset_.get(); }
    template <class T>
    T* assetAs() const {
        return dynamic_cast<T*>(asset_.get());
    }
    TrackAsset* parentTrack() const { return track_; }

private:
    friend class PlayableDirector;
    std::unique_ptr<PlayableAsset> asset_;
    TrackAsset* track_ = nullptr;
};

// A track's mixer: the clips' behaviours are its inputs, in clip order. The standard mixer does nothing
// beyond playing them; a track may build its own.
class TrackMixer {
public:
    virtual ~TrackMixer() = default;
    // Each evaluation, after the inputs, with the track's binding (null when none or gone).
    virtual void ProcessFrame(const FrameData& info, Object* binding) { (void)info, (void)binding; }
    // When the director stops (its end or Stop), after the clips' OnGraphStop; not when it is destroyed.
    virtual void OnGraphStop(Object* binding) { (void)binding; }

    int inputCount() const { return static_cast<int>(inputs_.size()); }
    PlayableBehaviour* GetInput(int index) const {
        return inputs_.at(static_cast<size_t>(index)).behaviour.get();
    }
    // 1 while the input's clip plays, else 0.
    float GetInputWeight(int index) const {
        return inputs_.at(static_cast<size_t>(index)).active ? 1.0f : 0.0f;
    }

private:
    friend class PlayableDirector;
    struct Input {
        TimelineClip* clip;
        std::unique_ptr<PlayableBehaviour> behaviour;
        Playable playable;
        bool active = false;
    };
    std::vector<Input> inputs_;
};

class TrackAsset : public Object {
public:
    const std::string& name() const override { return name_; }
    bool muted = false;
    const std::vector<std::unique_ptr<TimelineClip>>& clips() const { return clips_; }

    // Builds the track's mixer; `binding` is the object bound to the track on the director (or null).
    virtual std::unique_ptr<TrackMixer> CreateTrackMixer(PlayableDirector& director, GameObject* owner,
                                                         Object* binding, int inputCount);

private:
    friend class PlayableDirector;
    std::string name_;
    std::vector<std::unique_ptr<TimelineClip>> clips_;
};

struct TimelineClipData {
    std::string type = "Anim.PlayableAsset";
    std::string displayName;
    double start = 0;
    double duration = 0;
    double clipIn = 0;
    nlohmann::json fields;
};

struct TimelineTrackData {
    std::string type = "Anim.TrackAsset";
    std::string name;
    bool muted = false;
    nlohmann::json fields;
    std::vector<TimelineClipData> clips;
};

class TimelineAsset : public Asset {
public:
    std::vector<TimelineTrackData> tracks;
    double duration = 0;
};

}  // namespace engine
