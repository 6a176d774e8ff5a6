/*
 * Moves track entries through time and reports what they pass. Set and Add build an entry and make
 * it current or queue it; Update advances the current entries and hands over to queued ones. Along
 * the way Advance and EndEntry post notices, and Deliver later turns them into handler calls. Two
 * members steer this: while holding_ is above 0 notices only pile up, and delivering_ keeps a
 * running Deliver from being entered again, so handlers do not run in the middle of a track
 * change.
 */
#include "engine/anim/animation_state.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/exception.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// A step longer than this many loops of a looping entry keeps only this many completions (a guard against
// a near-zero animation length with a long step).
constexpr int kMaxLoopsPerStep = 10000;
// A chain of queued entries that each take over at once is cut after this many hand-overs in one step.
constexpr int kMaxHandOversPerStep = 10000;
}  // namespace

// With a duration of 2 and a track time of 5, a looping entry is at 1 and a non-looping one at 2.
// A negative track time means the entry still waits its delay, and shows as 0.
float TrackEntry::animationTime() const {
    if (trackTime_ <= 0) return 0;
    if (duration_ <= 0) return 0;
    if (loop) return std::fmod(trackTime_, duration_);
    return std::min(trackTime_, duration_);
}

AnimationState::AnimationState(const SkeletonDataAsset* data) : data_(data) {}

AnimationState::~AnimationState() = default;

const SkeletonAnimationData& AnimationState::EmptyAnimation() {
    // One static object serves all states, because isEmptyAnimation recognises it by address, not
    // by name.
    static const SkeletonAnimationData empty{"<empty>", 0, {}};
    return empty;
}

bool TrackEntry::isEmptyAnimation() const {
    return animation_ == &AnimationState::EmptyAnimation();
}

TrackEntryPtr AnimationState::NewEntry(int trackIndex, std::string_view name, bool loop) {
    const SkeletonAnimationData* animation = data_ ? data_->FindAnimation(name) : nullptr;
    if (!animation) {
        throw Exception(
            fmt::format("Animation not found: {}{}", name,
                        data_ ? " (skeleton data \"" + data_->path() + "\")" : " (no skeleton data)"));
    }
    return NewEntry(trackIndex, *animation, loop);
}

TrackEntryPtr AnimationState::NewEntry(int trackIndex, const SkeletonAnimationData& animation, bool loop) {
    if (trackIndex < 0) throw Exception(fmt::format("Track index {} is negative", trackIndex));
    auto entry = std::make_shared<TrackEntry>();
    // The entry keeps a pointer, not a copy, so the animation must outlive it; the pointers in
    // events_ rely on the same.
    entry->animation_ = &animation;
    entry->duration_ = std::max(animation.duration, 0.0f);
    entry->trackIndex_ = trackIndex;
    entry->loop = loop;
    entry->mixDuration = data_ ? data_->defaultMix : 0.0f;
    // Rigs key their events in time order as a rule; only an entry of one that does not keeps its own order.
    const auto byTime = [](const SkeletonEvent& a, const SkeletonEvent& b) { return a.time < b.time; };
    if (!std::is_sorted(animation.events.begin(), animation.events.end(), byTime)) {
        for (const auto& e : animation.events)
            entry->events_.push_back(&e);
        // A stable sort keeps events with equal times in the order the rig lists them.
        std::stable_sort(entry->events_.begin(), entry->events_.end(),
                         [](const SkeletonEvent* a, const SkeletonEvent* b) { return a->time < b->time; });
    }
    return entry;
}

// Growing the vector moves the tracks, so a reference from an earlier call may be invalid after
// this one. The index must not be negative, which NewEntry has checked for new entries.
AnimationState::Track& AnimationState::TrackAt(int trackIndex) {
    if (static_cast<size_t>(trackIndex) >= tracks_.size())
        tracks_.resize(static_cast<size_t>(trackIndex) + 1);
    return tracks_[static_cast<size_t>(trackIndex)];
}

void AnimationState::EndEntry(const TrackEntryPtr& entry) {
    // The ended_ flag makes End go out once per entry. Null is accepted because EmptyTrack passes
    // on the current entry of a track that may have none.
    if (!entry || entry->ended_) return;
    entry->ended_ = true;
    entry->current_ = false;
    // Dropping the older entry here keeps mixes one deep; otherwise each replaced entry would hold
    // on to the one before it.
    entry->mixingFrom_.reset();
    Post({Notice::Kind::End, entry});
}

TrackEntryPtr AnimationState::EmptyTrack(Track& track) {
    TrackEntryPtr old = std::move(track.current);
    track.current = nullptr;
    auto queue = std::move(track.queue);
    track.queue.clear();
    // The current entry ends first, then the queued ones in order; these get an End too, though
    // they did not play.
    EndEntry(old);
    for (const auto& q : queue)
        EndEntry(q);
    return old;
}

void AnimationState::MakeCurrent(Track& track, TrackEntryPtr entry, TrackEntryPtr from) {
    entry->current_ = true;
    // An entry that has not moved yet, or still waits its delay, has shown nothing to mix from, so
    // the new one starts without a mix.
    entry->mixingFrom_ = from && from->advanced_ ? std::move(from) : nullptr;
    entry->mixTime_ = 0;
    track.current = std::move(entry);
}

TrackEntryPtr AnimationState::SetAnimation(int trackIndex, std::string_view name, bool loop) {
    // The entry is built before Set touches the track, so an unknown name or negative index throws
    // and leaves the track as it was.
    return Set(NewEntry(trackIndex, name, loop));
}

TrackEntryPtr AnimationState::SetEmptyAnimation(int trackIndex, float mixDuration) {
    TrackEntryPtr entry = NewEntry(trackIndex, EmptyAnimation(), false);
    entry->mixDuration = mixDuration;
    return Set(std::move(entry));
}

TrackEntryPtr AnimationState::Set(TrackEntryPtr entry) {
    const int trackIndex = entry->trackIndex_;
    // Holding delivers the End notices only after the new entry is in place, so a handler that
    // asks for the current entry gets the new one.
    ++holding_;
    TrackEntryPtr old = EmptyTrack(TrackAt(trackIndex));
    MakeCurrent(TrackAt(trackIndex), entry, old);
    --holding_;
    if (holding_ == 0 && !delivering_) Deliver();
    return entry;
}

TrackEntryPtr AnimationState::AddAnimation(int trackIndex, std::string_view name, bool loop, float delay) {
    return Add(NewEntry(trackIndex, name, loop), delay);
}

TrackEntryPtr AnimationState::AddEmptyAnimation(int trackIndex, float mixDuration, float delay) {
    TrackEntryPtr entry = NewEntry(trackIndex, EmptyAnimation(), false);
    entry->mixDuration = mixDuration;
    return Add(std::move(entry), delay);
}

TrackEntryPtr AnimationState::Add(TrackEntryPtr entry, float delay) {
    Track& track = TrackAt(entry->trackIndex_);
    TrackEntryPtr last = !track.queue.empty() ? track.queue.back() : track.current;
    if (!last) {
        // Nothing to follow: it waits its delay, then plays.
        entry->delay_ = std::max(delay, 0.0f);
        // The delay is stored as negative track time: a delay of 0.5 starts at -0.5, and Advance
        // fires nothing until 0 is reached.
        entry->trackTime_ = -entry->delay_;
        MakeCurrent(track, entry, nullptr);
        return entry;
    }
    if (delay > 0) {
        entry->delay_ = delay;
    } else {
        float d = last->duration_;
        float played = last->current_ ? std::max(last->trackTime_, 0.0f) : 0.0f;
        float end;
        if (d <= 0) {
            end = played;
        } else if (last->loop) {
            // For a 2 second loop played for 4.5, floor(2.25) + 1 = 3 loops, so the end is 6; a
            // delay of -0.5 then makes the take-over 5.5.
            end = d * (std::floor(played / d) + 1);
        } else {
            // An entry already past its end counts from where it is now: length 2, played 3 gives
            // 3, so with delay 0 the next one takes over at the next update.
            end = std::max(d, played);
        }
        entry->delay_ = end + delay;
    }
    // next_ is weak because the follower may hold this entry through mixingFrom_; two strong
    // pointers would keep both alive forever.
    last->next_ = entry;
    track.queue.push_back(entry);
    return entry;
}

TrackEntryPtr AnimationState::GetCurrent(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return nullptr;
    return tracks_[static_cast<size_t>(trackIndex)].current;
}

std::vector<TrackEntryPtr> AnimationState::GetQueue(int trackIndex) const {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return {};
    return tracks_[static_cast<size_t>(trackIndex)].queue;
}

void AnimationState::ClearTrack(int trackIndex) {
    if (trackIndex < 0 || static_cast<size_t>(trackIndex) >= tracks_.size()) return;
    ++holding_;
    EmptyTrack(tracks_[static_cast<size_t>(trackIndex)]);
    --holding_;
    if (holding_ == 0 && !delivering_) Deliver();
}

void AnimationState::ClearTracks() {
    // The outer hold outlasts the one in each ClearTrack, so handlers run once all tracks are
    // empty.
    ++holding_;
    for (int i = 0; i < trackCount(); ++i)
        ClearTrack(i);
    --holding_;
    if (holding_ == 0 && !delivering_) Deliver();
}

void AnimationState::Update(float dt) {
    // Negative steps and scales count as 0, so time does not run backwards.
    float seconds = std::max(dt, 0.0f) * std::max(timeScale, 0.0f);
    // Handlers could add tracks and reallocate tracks_ under the loop, so nothing is delivered
    // until it is done.
    ++holding_;
    for (auto& track : tracks_) {
        float remaining = seconds;
        int handOvers = 0;
        while (track.current) {
            TrackEntryPtr entry = track.current;
            float k = std::max(entry->timeScale, 0.0f);
            float amount = remaining * k;
            if (!track.queue.empty() && handOvers < kMaxHandOversPerStep) {
                TrackEntryPtr next = track.queue.front();
                float until = next->delay_ - entry->trackTime_;
                if (until <= amount) {
                    float used = std::max(until, 0.0f);
                    // remaining is in state seconds and until in track time, so the entry's scale
                    // converts between them. At scale 2 with 1 second left and 0.5 to go, 0.25
                    // seconds are used and 0.75 pass to the next entry. At scale 0 a hand-over
                    // happens only if it is already due, and uses no time.
                    float usedSeconds = k > 0 ? used / k : 0.0f;
                    // The old entry is moved up to the hand-over before it ends, so its last
                    // events and completion are posted ahead of its End.
                    Advance(*entry, entry, used);
                    entry->mixTime_ += usedSeconds;
                    track.queue.erase(track.queue.begin());
                    EndEntry(entry);
                    MakeCurrent(track, next, entry);
                    remaining = std::max(remaining - usedSeconds, 0.0f);
                    ++handOvers;
                    continue;
                }
            }
            // This runs even with no time left, so an entry that has just taken over still fires
            // its events at time 0 in this update.
            Advance(*entry, entry, amount);
            entry->mixTime_ += remaining;
            if (entry->mixingFrom_ && entry->mixTime_ >= entry->mixDuration) entry->mixingFrom_.reset();
            break;
        }
    }
    --holding_;
    if (holding_ == 0 && !delivering_) Deliver();
}

void AnimationState::Advance(TrackEntry& entry, const TrackEntryPtr& self, float amount) {
    // Without this, a paused entry would complete a zero-length loop again on every update.
    if (amount <= 0 && entry.advanced_) return;
    float prev = entry.trackTime_;
    float now = prev + std::max(amount, 0.0f);
    entry.trackTime_ = now;
    if (now < 0) return;  // still waiting its delay
    // A step covers times after its start up to and including its end, so an event on a boundary
    // fires once. Only the first step includes its start, or events at time 0 would be lost.
    bool inclusive = !entry.advanced_ || prev < 0;
    float from = std::max(prev, 0.0f);
    entry.advanced_ = true;

    auto events = [&](float a, float b, bool incl) {
        auto visit = [&](const SkeletonEvent* e) {
            if ((e->time > a || (incl && e->time >= a)) && e->time <= b) Post({Notice::Kind::Event, self, e});
        };
        if (entry.events_.empty()) {
            for (const SkeletonEvent& e : entry.animation_->events)
                visit(&e);
        } else {
            for (const SkeletonEvent* e : entry.events_)
                visit(e);
        }
    };
    auto complete = [&] {
        ++entry.completedLoops_;
        Post({Notice::Kind::Complete, self});
    };

    const float d = entry.duration_;
    if (d <= 0) {
        // The empty animation completes once even when flagged to loop: it stands for "nothing to play".
        if ((entry.loop && !entry.isEmptyAnimation()) || entry.completedLoops_ == 0) {
            events(0, 0, true);
            complete();
        }
        return;
    }
    if (!entry.loop) {
        if (entry.completedLoops_ > 0) return;  // holds its end
        events(from, std::min(now, d), inclusive);
        if (now >= d) complete();
        return;
    }
    // Loops are walked one by one. With length 1 and a step from 0.75 to 2.25, events after 0.75
    // up to 1 fire, then a completion, then a whole loop and its completion, then events from 0 to
    // 0.25.
    float k = std::floor(from / d);
    float local = from - k * d;
    bool incl = inclusive;
    for (int loops = 0;; ++loops) {
        float loopEnd = (k + 1) * d;
        // A step ending exactly on a loop's end does not stop here: it completes that loop and
        // fires the events at time 0 of the next.
        if (now < loopEnd || loops >= kMaxLoopsPerStep) {
            events(local, now - k * d, incl);
            break;
        }
        events(local, d, incl);
        complete();
        k += 1;
        local = 0;
        incl = true;  // an event at the start of the animation fires in every loop
    }
}

void AnimationState::Post(Notice notice) {
    notices_.push_back(std::move(notice));
    if (holding_ == 0 && !delivering_) Deliver();
}

void AnimationState::Deliver() {
    delivering_ = true;
    // Handlers may post more (setting animations, updating at once); they are delivered in turn.
    for (size_t i = 0; i < notices_.size(); ++i) {
        // The notice is copied because a handler may post and reallocate the list; the copy also
        // keeps the entry alive during its handlers.
        Notice n = notices_[i];
        TrackEntry& entry = *n.entry;
        switch (n.kind) {
            case Notice::Kind::Complete: {
                auto onError = [&](std::exception_ptr e) { ReportError("complete", entry, e); };
                entry.complete_.Invoke(onError, entry);
                complete_.Invoke(onError, entry);
                break;
            }
            case Notice::Kind::Event: {
                auto onError = [&](std::exception_ptr e) { ReportError("event", entry, e); };
                entry.event_.Invoke(onError, entry, *n.event);
                event_.Invoke(onError, entry, *n.event);
                break;
            }
            case Notice::Kind::End: {
                auto onError = [&](std::exception_ptr e) { ReportError("end", entry, e); };
                entry.end_.Invoke(onError, entry);
                end_.Invoke(onError, entry);
                break;
            }
        }
    }
    // Cleared only after the loop, so the index stays valid while handlers append.
    notices_.clear();
    delivering_ = false;
}

void AnimationState::ReportError(const char* kind, const TrackEntry& entry, std::exception_ptr error) const {
    Debug::LogException(
        error, fmt::format("in the {} handler of animation \"{}\" on track {}{}", kind, entry.animationName(),
                           entry.trackIndex(), owner_.empty() ? std::string() : " of \"" + owner_ + "\""));
}

}  // namespace engine
