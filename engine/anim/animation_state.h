// The animation state of one skeleton: tracks, each playing one track entry at a time with a queue of
// entries after it.
//
// Time. Update(dt) moves each track's current entry by dt x the state's timeScale x the entry's timeScale.
// An entry's track time counts from its start; its animation time is the track time wrapped into the
// animation (looping) or held at its end (not looping).
//
// Queue. AddAnimation puts an entry after the last one of the track. Its delay is the track time of the
// entry before it at which it takes over: a delay above 0 counts from the start of that entry; a delay of
// 0 or less is added to the end of that entry's animation (for a looping entry already playing, the end of
// the loop in progress), so 0 means "when it has played through". Time left over in the step carries into
// the next entry. On an empty track an added entry waits its delay (above 0) before it starts.
//
// Mix. A new entry set over a playing one mixes from it for the new entry's mixDuration (the rig's default
// until the caller sets one): mixingFrom() is the old entry until mixTime reaches mixDuration. Nothing is
// blended here; the new entry's own time starts at once.
//
// The empty animation. SetEmptyAnimation / AddEmptyAnimation play the zero-length animation "<empty>" (of
// no rig): the entry completes once at the next update (whatever its loop flag), then holds, keeping the
// track busy until something else is set or queued. Queued, it takes over like any entry (delay 0: when
// the one before has played through) and completes in the update in which it starts.
//
// Callbacks, on an entry or on the whole state:
//   Complete  each time the entry plays its animation through: once for an entry that does not loop, at the
//             end of every loop for one that does (a zero-length looping animation completes once a step)
//   Event     each keyed event whose time the animation passes (again in every loop), in time order
//   End       once, when the entry leaves its track (replaced, cleared, or followed by a queued entry)
// What one Update causes is delivered after every track has moved, in the order it happened, so handlers
// may set or queue animations, and add or remove handlers (a removed handler is not called again, even
// for what is already waiting). Changes made outside an update are delivered at once. An error escaping a
// handler is logged at level Exception and the other handlers still run.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/handler_list.h"
#include "engine/anim/skeleton_data.h"

namespace engine {

class AnimationState;

class TrackEntry {
public:
    using CompleteHandler = std::function<void(TrackEntry&)>;
    using EventHandler = std::function<void(TrackEntry&, const SkeletonEvent&)>;
    using EndHandler = std::function<void(TrackEntry&)>;

    const SkeletonAnimationData& animation() const { return *animation_; }
    const std::string& animationName() const { return animation_->name; }
    // The animation's own length in seconds (at time scale 1).
    float animationDuration() const { return duration_; }
    int trackIndex() const { return trackIndex_; }
    // Playing the empty animation.
    bool isEmptyAnimation() const;

    bool loop = false;
    float timeScale = 1;
    float mixDuration = 0;

    // The resolved delay (see the file comment); 0 for an entry set directly.
    float delay() const { return delay_; }
    float trackTime() const { return trackTime_; }
    float animationTime() const;
    float mixTime() const { return mixTime_; }
    int completedLoops() const { return completedLoops_; }
    bool isComplete() const { return completedLoops_ > 0; }
    // Playing on its track (false while queued and after it ended).
    bool isCurrent() const { return current_; }
    bool hasEnded() const { return ended_; }
    const std::shared_ptr<TrackEntry>& mixingFrom() const { return mixingFrom_; }
    // The entry queued after this one, if any.
    std::shared_ptr<TrackEntry> next() const { return next_.lock(); }

    // Tokens from 1; removing a token that is gone does nothing and answers false.
    int AddComplete(CompleteHandler handler) { return complete_.Add(std::move(handler)); }
    bool RemoveComplete(int token) { return complete_.Remove(token); }
    int AddEvent(EventHandler handler) { return event_.Add(std::move(handler)); }
    bool RemoveEvent(int token) { return event_.Remove(token); }
    int AddEnd(EndHandler handler) { return end_.Add(std::move(handler)); }
    bool RemoveEnd(int token) { return end_.Remove(token); }
    size_t completeHandlerCount() const { return complete_.Count(); }
    size_t eventHandlerCount() const { return event_.Count(); }

private:
    friend class AnimationState;

    const SkeletonAnimationData* animation_ = nullptr;
    std::vector<const SkeletonEvent*> events_;  // by time; empty when the animation's own are in time order
    float duration_ = 0;
    int trackIndex_ = 0;
    float delay_ = 0;
    float trackTime_ = 0;
    float mixTime_ = 0;
    int completedLoops_ = 0;
    bool advanced_ = false;  // moved at least once since it started (events at its start time fire once)
    bool current_ = false;
    bool ended_ = false;
    std::shared_ptr<TrackEntry> mixingFrom_;
    std::weak_ptr<TrackEntry> next_;
    HandlerList<TrackEntry&> complete_;
    HandlerList<TrackEntry&, const SkeletonEvent&> event_;
    HandlerList<TrackEntry&> end_;
};

using TrackEntryPtr = std::shared_ptr<TrackEntry>;

class AnimationState {
public:
    explicit AnimationState(const SkeletonDataAsset* data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    const SkeletonDataAsset* data() const { return data_; }
    float timeScale = 1;
    // Names the skeleton in logged handler errors.
    void SetOwnerName(std::string name) { owner_ = std::move(name); }

    // Plays the animation on the track from its start, ending the current entry and dropping the queue.
    // Throws engine::Exception when the rig has no animation of that name.
    TrackEntryPtr SetAnimation(int trackIndex, std::string_view name, bool loop);
    // Queues the animation after the track's last entry (see the file comment for the delay).
    TrackEntryPtr AddAnimation(int trackIndex, std::string_view name, bool loop, float delay);
    // Plays the empty animation on the track with that mix duration (see the file comment).
    TrackEntryPtr SetEmptyAnimation(int trackIndex, float mixDuration);
    // Queues the empty animation with that mix duration, as AddAnimation queues.
    TrackEntryPtr AddEmptyAnimation(int trackIndex, float mixDuration, float delay);
    // The zero-length animation "<empty>".
    static const SkeletonAnimationData& EmptyAnimation();
    // The playing entry of the track; null for an empty track.
    TrackEntryPtr GetCurrent(int trackIndex) const;
    // The entries waiting after the current one, in order.
    std::vector<TrackEntryPtr> GetQueue(int trackIndex) const;
    void ClearTrack(int trackIndex);
    void ClearTracks();
    int trackCount() const { return static_cast<int>(tracks_.size()); }

    void Update(float dt);

    // Callbacks for every entry of the state, called after the entry's own.
    int AddComplete(TrackEntry::CompleteHandler handler) { return complete_.Add(std::move(handler)); }
    bool RemoveComplete(int token) { return complete_.Remove(token); }
    int AddEvent(TrackEntry::EventHandler handler) { return event_.Add(std::move(handler)); }
    bool RemoveEvent(int token) { return event_.Remove(token); }
    int AddEnd(TrackEntry::EndHandler handler) { return end_.Add(std::move(handler)); }
    bool RemoveEnd(int token) { return end_.Remove(token); }

private:
    struct Track {
        TrackEntryPtr current;
        std::vector<TrackEntryPtr> queue;
    };
    struct Notice {
        enum class Kind { Complete, Event, End } kind;
        TrackEntryPtr entry;
        const SkeletonEvent* event = nullptr;
    };

    TrackEntryPtr NewEntry(int trackIndex, std::string_view name, bool loop);
    TrackEntryPtr NewEntry(int trackIndex, const SkeletonAnimationData& animation, bool loop);
    TrackEntryPtr Set(TrackEntryPtr entry);
    TrackEntryPtr Add(TrackEntryPtr entry, float delay);
    Track& TrackAt(int trackIndex);
    void EndEntry(const TrackEntryPtr& entry);
    // Ends the current and queued entries of the track; answers the entry that was current.
    TrackEntryPtr EmptyTrack(Track& track);
    void MakeCurrent(Track& track, TrackEntryPtr entry, TrackEntryPtr from);
    // Moves the entry by `amount` of track time, noting its events and completions.
    void Advance(TrackEntry& entry, const TrackEntryPtr& self, float amount);
    void Post(Notice notice);
    void Deliver();
    void ReportError(const char* kind, const TrackEntry& entry, std::exception_ptr error) const;

    const SkeletonDataAsset* data_;
    std::string owner_;
    std::vector<Track> tracks_;
    std::vector<Notice> notices_;
    int holding_ = 0;  // > 0 while an update collects notices
    bool delivering_ = false;
    HandlerList<TrackEntry&> complete_;
    HandlerList<TrackEntry&, const SkeletonEvent&> event_;
    HandlerList<TrackEntry&> end_;
};

}  // namespace engine
