/*
 * Turns a timeline asset into a graph of tracks, clips and mixers and runs it against a moving
 * clock. Play builds the graph; each frame step then goes through Advance to EvaluateRange, which
 * tells clip behaviours to start, run and end before their track's mixer gets its turn. While
 * evaluating_ is above zero, behaviours are being called, so Play, Stop, SetTime and RebuildGraph
 * queue themselves in later_ instead of changing the graph or the time under a running loop.
 * tracks_ and mixers_ run in parallel: one index means one track.
 */
#include "engine/anim/playable_director.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/activation_track.h"
#include "engine/anim/transform_track.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

double Playable::GetDuration() const {
    return clip_ ? clip_->duration : 0;
}

std::unique_ptr<PlayableBehaviour> PlayableAsset::CreatePlayable(PlayableDirector&, GameObject*) {
    return std::make_unique<PlayableBehaviour>();
}

std::unique_ptr<TrackMixer> TrackAsset::CreateTrackMixer(PlayableDirector&, GameObject*, Object*, int) {
    return std::make_unique<TrackMixer>();
}

PlayableDirector::PlayableDirector() = default;

// Members are destroyed in reverse order of declaration, so mixers_ goes before tracks_, whose
// clips its inputs point to.
PlayableDirector::~PlayableDirector() = default;

void PlayableDirector::Awake() {
    // The asset is checked here because Play() logs a warning without one; a director left empty
    // in a scene stays quiet.
    if (playOnAwake && playableAsset.get()) Play();
}

void PlayableDirector::OnEnable() {
    Runtime::Current().Service<AnimationTicker>().Add(*this, *this);
}

// Calls queued by hooks during this teardown are not run, since RunLater is not called here.
void PlayableDirector::OnDestroy() {
    if (state_ == PlayState::Stopped) return;
    TearDown(false);
    state_ = PlayState::Stopped;
}

template <class F>
void PlayableDirector::Tell(const char* hook, F&& f) {
    // No exception may leave this call: evaluating_ is counted up and down by hand around the
    // hooks, and a skipped decrement would leave Play and Stop queueing forever.
    Runtime::Current().Guard(this, hook, std::forward<F>(f));
}

void PlayableDirector::Later(std::function<void()> action) {
    later_.push_back(std::move(action));
}

// Runs the queued calls once no evaluation is in progress. Each batch is moved out first, because
// an action such as Play() may evaluate and get here again, and must not find the same actions
// still queued.
void PlayableDirector::RunLater() {
    if (evaluating_ > 0) return;
    while (!later_.empty()) {
        auto actions = std::move(later_);
        later_.clear();
        for (auto& a : actions)
            a();
    }
}

namespace {
// Creates an instance from a type name in the timeline data. The type must be registered as
// derived from T and also pass the C++ cast; otherwise an error is logged and null returned, and
// the caller skips that track or clip.
template <class T>
std::unique_ptr<T> Make(const std::string& typeName, const char* what, const std::string& source) {
    const TypeInfo* base = TypeRegistry::Get().Find<T>();
    const TypeInfo* info = TypeRegistry::Get().Find(typeName);
    std::unique_ptr<Object> made = info && info->newAsset && info->IsA(base) ? info->newAsset() : nullptr;
    auto* typed = dynamic_cast<T*>(made.get());
    if (!typed) {
        Debug::LogError(fmt::format("Timeline \"{}\": {} type \"{}\" is not registered on {}", source, what,
                                    typeName, base ? base->fullName : "its base"));
        return nullptr;
    }
    static_cast<void>(made.release());  // owned by the typed pointer returned
    return std::unique_ptr<T>(typed);
}

void ApplyTo(Object* object, const nlohmann::json& fields, ReadContext& ctx) {
    // Looks the type up by the object's dynamic type, so the fields of the derived track or clip
    // are set, not just those of its base.
    if (const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*object))))
        ApplyFields(*info, info->AddressOf(object), fields, ctx);
}
}  // namespace

// Works in two passes: first all tracks and clips are made from the specs, then each track gets a
// mixer with one input per clip, in clip order. Mixers are thus created when the total length is
// already known.
void PlayableDirector::Build() {
    tracks_.clear();
    mixers_.clear();
    built_ = playableAsset.get();
    builtDuration_ = 0;
    if (!built_) return;
    const std::string& source = built_->path();
    for (const auto& spec : built_->tracks) {
        auto track = Make<TrackAsset>(spec.type, "track", source);
        // A track of unknown type is dropped together with its clips; the rest of the timeline
        // still plays.
        if (!track) continue;
        ReadContext ctx(source, gameObject());
        ApplyTo(track.get(), spec.fields, ctx);
        track->name_ = spec.name;
        // Muted in either place, the track's own fields or its spec, is muted.
        track->muted = track->muted || spec.muted;
        for (const auto& clipSpec : spec.clips) {
            auto asset = Make<PlayableAsset>(clipSpec.type, "clip", source);
            if (!asset) continue;
            ApplyTo(asset.get(), clipSpec.fields, ctx);
            auto clip = std::make_unique<TimelineClip>();
            clip->start = std::max(clipSpec.start, 0.0);
            // A clip without its own length takes that of its asset: with start 2, duration 0 and
            // an asset of 3 seconds it ends at 5.
            clip->duration = clipSpec.duration > 0 ? clipSpec.duration : std::max(asset->duration(), 0.0);
            clip->clipIn = std::max(clipSpec.clipIn, 0.0);
            clip->displayName = clipSpec.displayName;
            clip->asset_ = std::move(asset);
            clip->track_ = track.get();
            builtDuration_ = std::max(builtDuration_, clip->end());
            track->clips_.push_back(std::move(clip));
        }
        tracks_.push_back(std::move(track));
    }
    // An explicit asset duration replaces the computed one, even when clips run longer.
    if (built_->duration > 0) builtDuration_ = built_->duration;
    for (auto& track : tracks_) {
        Object* binding = GetGenericBinding(track->name());
        std::unique_ptr<TrackMixer> mixer;
        TrackAsset* t = track.get();
        Tell("CreateTrackMixer", [&] {
            mixer = t->CreateTrackMixer(*this, gameObject(), binding, static_cast<int>(t->clips().size()));
        });
        // The mixer stays null if the track returned none or the hook did not finish. A plain one
        // takes its place, so that mixers_ keeps the same indexes as tracks_.
        if (!mixer) mixer = std::make_unique<TrackMixer>();
        for (auto& clip : t->clips_) {
            std::unique_ptr<PlayableBehaviour> behaviour;
            PlayableAsset* asset = clip->asset();
            Tell("CreatePlayable", [&] { behaviour = asset->CreatePlayable(*this, gameObject()); });
            if (!behaviour) behaviour = std::make_unique<PlayableBehaviour>();
            TrackMixer::Input input{clip.get(), std::move(behaviour), {}, false};
            // The input only points at the clip, which its track owns through a unique_ptr, so the
            // address holds while the vectors grow.
            input.playable.clip_ = clip.get();
            input.playable.director_ = this;
            mixer->inputs_.push_back(std::move(input));
        }
        mixers_.push_back(std::move(mixer));
    }
}

// Goes in stages over the whole graph: active clips end, every behaviour hears the graph stop,
// then the mixers (only when stopping), then every playable is destroyed. No behaviour is
// destroyed while another still waits for its stop call. state_ is left to the caller.
void PlayableDirector::TearDown(bool stopping) {
    ++evaluating_;
    FrameData info;
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_) {
            if (!in.active) continue;
            // Cleared before the hook, so the clip already counts as ended while its behaviour
            // runs.
            in.active = false;
            Tell("OnClipEnd", [&] { in.behaviour->OnClipEnd(in.playable, info); });
        }
    }
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_)
            Tell("OnGraphStop", [&] { in.behaviour->OnGraphStop(in.playable); });
    }
    if (stopping) {
        for (size_t i = 0; i < mixers_.size() && i < tracks_.size(); ++i) {
            if (tracks_[i]->muted) continue;
            Object* binding = GetGenericBinding(tracks_[i]->name());
            TrackMixer* mixer = mixers_[i].get();
            Tell("MixerOnGraphStop", [&] { mixer->OnGraphStop(binding); });
        }
    }
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_)
            Tell("OnPlayableDestroy", [&] { in.behaviour->OnPlayableDestroy(in.playable); });
    }
    --evaluating_;
    // Mixers first: their inputs point to clips owned by the tracks.
    mixers_.clear();
    tracks_.clear();
    built_ = nullptr;
    builtDuration_ = 0;
}

// Can grow once the graph is built: a clip at 2 with no length of its own counts as ending at 2
// here, but at 5 after Build if its asset lasts 3.
double PlayableDirector::duration() const {
    if (built_) return builtDuration_;
    const TimelineAsset* a = playableAsset.get();
    if (!a) return 0;
    if (a->duration > 0) return a->duration;
    // Not built: the clip specs' own ends (clips that take their asset's length count from their start).
    double end = 0;
    for (const auto& t : a->tracks) {
        for (const auto& c : t.clips)
            end = std::max(end, std::max(c.start, 0.0) + std::max(c.duration, 0.0));
    }
    return end;
}

// A playing graph hands the new target to ProcessFrame from the next evaluation on, but its mixer
// was created with the old one; RebuildGraph makes a new mixer.
void PlayableDirector::SetGenericBinding(std::string_view track, Object* target) {
    for (auto& b : bindings) {
        if (b.track == track) {
            b.target = target;
            return;
        }
    }
    bindings.push_back({std::string(track), Handle<Object>(target)});
}

Object* PlayableDirector::GetGenericBinding(std::string_view track) const {
    for (const auto& b : bindings) {
        if (b.track == track) return b.target.get();
    }
    return nullptr;
}

TrackMixer* PlayableDirector::GetMixer(std::string_view track) const {
    for (size_t i = 0; i < tracks_.size() && i < mixers_.size(); ++i) {
        if (tracks_[i]->name() == track) return mixers_[i].get();
    }
    return nullptr;
}

void PlayableDirector::Play() {
    if (evaluating_ > 0) {
        Later([this] { Play(); });
        return;
    }
    // Resuming keeps the graph already built, even if playableAsset was changed meanwhile.
    if (state_ == PlayState::Paused) {
        Resume();
        return;
    }
    if (state_ == PlayState::Playing) return;
    if (!playableAsset.get()) {
        Debug::LogWarning("PlayableDirector on \"" + gameObject()->transform()->Path() +
                          "\" has no timeline to play");
        return;
    }
    Build();
    // An initialTime of 5 on a timeline of 3 seconds starts at 3. The inner max keeps the upper
    // bound of the clamp from falling below the lower.
    time_ = std::clamp(initialTime, 0.0, std::max(builtDuration_, 0.0));
    state_ = PlayState::Playing;
    ++evaluating_;
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_)
            Tell("OnGraphStart", [&] { in.behaviour->OnGraphStart(in.playable); });
    }
    --evaluating_;
    played.Invoke(this);
    // A handler of played may have stopped or paused the director, hence the second look at the
    // state.
    if (state_ == PlayState::Playing) EvaluateRange(time_, time_, 0);
}

void PlayableDirector::Play(TimelineAsset* asset) {
    if (evaluating_ > 0) {
        // The call may run later, so the asset is kept by handle and not by raw pointer.
        Handle<TimelineAsset> keep(asset);
        Later([this, keep] { Play(keep.get()); });
        return;
    }
    // built_ is compared too, because playableAsset is a public field: if it was set to this asset
    // while another timeline was playing, the old graph still has to be stopped.
    if (asset != playableAsset.get() || asset != built_) {
        if (state_ != PlayState::Stopped) Stop();
        playableAsset = asset;
    }
    Play();
}

// Takes effect at once, even from a behaviour: the evaluation in progress still finishes, and the
// next Advance does nothing. The clips stay active, which is how Resume knows whom to tell.
void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    ++evaluating_;
    FrameData info;
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_) {
            if (in.active)
                Tell("OnBehaviourPause", [&] { in.behaviour->OnBehaviourPause(in.playable, info); });
        }
    }
    --evaluating_;
    paused.Invoke(this);
    RunLater();
}

void PlayableDirector::Resume() {
    if (state_ != PlayState::Paused) return;
    state_ = PlayState::Playing;
    ++evaluating_;
    FrameData info;
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_) {
            if (in.active) Tell("OnBehaviourPlay", [&] { in.behaviour->OnBehaviourPlay(in.playable, info); });
        }
    }
    --evaluating_;
    played.Invoke(this);
    RunLater();
}

void PlayableDirector::Stop() {
    if (evaluating_ > 0) {
        Later([this] { Stop(); });
        return;
    }
    if (state_ == PlayState::Stopped) return;
    TearDown();
    // Set before stopped is raised, so a handler can start the next timeline straight away.
    state_ = PlayState::Stopped;
    time_ = initialTime;
    stopped.Invoke(this);
    RunLater();
}

// There is no upper limit: the next Advance treats a time past the end as having reached it. On a
// stopped director the value is lost, as Play() starts from initialTime.
void PlayableDirector::SetTime(double time) {
    if (evaluating_ > 0) {
        Later([this, time] { SetTime(time); });
        return;
    }
    time_ = std::max(time, 0.0);
}

void PlayableDirector::Evaluate() {
    // Works while paused too, but a call from inside an evaluation is dropped, not queued.
    if (state_ == PlayState::Stopped || evaluating_ > 0) return;
    EvaluateRange(time_, time_, 0);
}

// Keeps the time and raises neither stopped nor played. A paused director gets its new graph
// without an evaluation, so no clip is active until Evaluate() or the next Advance after resuming.
void PlayableDirector::RebuildGraph() {
    if (evaluating_ > 0) {
        Later([this] { RebuildGraph(); });
        return;
    }
    if (state_ == PlayState::Stopped) return;
    PlayState was = state_;
    TearDown();
    Build();
    state_ = was;
    ++evaluating_;
    for (auto& m : mixers_) {
        for (auto& in : m->inputs_)
            Tell("OnGraphStart", [&] { in.behaviour->OnGraphStart(in.playable); });
    }
    --evaluating_;
    if (state_ == PlayState::Playing) EvaluateRange(time_, time_, 0);
}

void PlayableDirector::StepAnimation(float scaled, float real) {
    switch (timeUpdateMode) {
        case DirectorUpdateMode::GameTime:
            Advance(scaled);
            break;
        case DirectorUpdateMode::UnscaledGameTime:
            Advance(real);
            break;
        case DirectorUpdateMode::Manual:
            break;
    }
}

void PlayableDirector::Advance(double dt) {
    if (state_ != PlayState::Playing || evaluating_ > 0) return;
    dt = std::max(dt, 0.0);
    double from = time_;
    double to = from + dt;
    double end = builtDuration_;
    // An empty timeline under Hold or Loop keeps playing at time 0; this also keeps a zero length
    // away from the fmod below.
    if (to < end || (end <= 0 && extrapolationMode != DirectorWrapMode::None)) {
        time_ = end <= 0 ? 0 : to;
        EvaluateRange(from, time_, static_cast<float>(dt));
        return;
    }
    switch (extrapolationMode) {
        case DirectorWrapMode::None:
            time_ = end;
            EvaluateRange(from, end, static_cast<float>(dt));
            Stop();
            break;
        case DirectorWrapMode::Hold:
            time_ = end;
            EvaluateRange(from, end, static_cast<float>(dt));
            break;
        case DirectorWrapMode::Loop: {
            EvaluateRange(from, end, static_cast<float>(dt));
            // The evaluation may have ended by running a queued Stop, or a behaviour may have
            // paused; the new round must not begin then.
            if (state_ != PlayState::Playing) return;
            // With a length of 2, going from 1.9 by 0.3 evaluates up to 2, then 0 to 0.2. The
            // second part gets a delta of 0, as the first was given the whole step. A step longer
            // than the timeline skips the full rounds in between.
            time_ = std::fmod(to, end);
            EvaluateRange(0, time_, 0);
            break;
        }
    }
}

// Brings the clips to the time `to`. A clip covers its start but not its end, so of two clips
// meeting at 1.0 the first ends and the second starts in the same pass. With from equal to to,
// nothing counts as jumped over.
void PlayableDirector::EvaluateRange(double from, double to, float dt) {
    ++evaluating_;
    FrameData info;
    info.deltaTime = dt;
    for (size_t i = 0; i < mixers_.size(); ++i) {
        TrackAsset* track = tracks_[i].get();
        TrackMixer* mixer = mixers_[i].get();
        // Checked on each evaluation; muting during play freezes the track's clips as they are
        // until the graph is taken down.
        if (track->muted) continue;
        Object* binding = GetGenericBinding(track->name());
        // Clips that end are told first, so a track's next clip starts on a clean slate.
        std::vector<TrackMixer::Input*> passed;
        for (auto& in : mixer->inputs_) {
            const TimelineClip& c = *in.clip;
            bool now = c.duration > 0 && c.start <= to && to < c.end();
            if (in.active && !now) {
                in.active = false;
                in.playable.time_ = c.clipIn + c.duration;
                Tell("OnClipEnd", [&] { in.behaviour->OnClipEnd(in.playable, info); });
            } else if (!in.active && !now && to > from && c.start >= from && c.end() <= to) {
                // The step jumped over the whole clip: going from 1.0 to 1.5 passes one lasting
                // from 1.1 to 1.3. It is still started and ended below, but gets no ProcessFrame.
                passed.push_back(&in);
            }
        }
        for (auto& in : mixer->inputs_) {
            const TimelineClip& c = *in.clip;
            bool now = c.duration > 0 && c.start <= to && to < c.end();
            bool through = std::find(passed.begin(), passed.end(), &in) != passed.end();
            if ((!in.active && now) || through) {
                in.active = now;
                // Time inside the clip, shifted by clipIn: start 1, clipIn 0.5 and to 1.2 give
                // 0.7. A clip jumped over starts at clipIn.
                in.playable.time_ = c.clipIn + (now ? to - c.start : 0);
                Tell("OnBehaviourPlay", [&] { in.behaviour->OnBehaviourPlay(in.playable, info); });
                if (through) {
                    in.playable.time_ = c.clipIn + c.duration;
                    Tell("OnClipEnd", [&] { in.behaviour->OnClipEnd(in.playable, info); });
                }
            }
        }
        for (auto& in : mixer->inputs_) {
            if (!in.active) continue;
            in.playable.time_ = to - in.clip->start + in.clip->clipIn;
            Tell("ProcessFrame", [&] { in.behaviour->ProcessFrame(in.playable, info, binding); });
        }
        // Runs after the track's clips, so the mixer sees what they did in this pass; it is called
        // even when none is active.
        Tell("MixerProcessFrame", [&] { mixer->ProcessFrame(info, binding); });
    }
    --evaluating_;
    // A queued Stop or Play runs here, so callers must not count on the state or the graph being
    // the same afterwards.
    RunLater();
}

ENGINE_REGISTRATION(Timeline) {
    auto& r = TypeRegistry::Get();
    r.AssetType<PlayableAsset>("Anim.PlayableAsset");
    r.AssetType<TrackAsset>("Anim.TrackAsset").Field("muted", &TrackAsset::muted);
    // The fields entry stays raw JSON: only Build, knowing the clip's type, can apply it.
    r.Record<TimelineClipData>("Anim.TimelineClipData")
        .Field("type", &TimelineClipData::type)
        .Field("displayName", &TimelineClipData::displayName)
        .Field("start", &TimelineClipData::start)
        .Field("duration", &TimelineClipData::duration)
        .Field("clipIn", &TimelineClipData::clipIn)
        .Field("fields", &TimelineClipData::fields);
    r.Record<TimelineTrackData>("Anim.TimelineTrackData")
        .Field("type", &TimelineTrackData::type)
        .Field("name", &TimelineTrackData::name)
        .Field("muted", &TimelineTrackData::muted)
        .Field("fields", &TimelineTrackData::fields)
        .Field("clips", &TimelineTrackData::clips);
    r.AssetType<TimelineAsset>("Anim.TimelineAsset")
        .Field("tracks", &TimelineAsset::tracks)
        .Field("duration", &TimelineAsset::duration);
    r.Record<TimelineBinding>("Anim.TimelineBinding")
        .Field("track", &TimelineBinding::track)
        .Field("target", &TimelineBinding::target);
    r.Component<PlayableDirector>("Anim.PlayableDirector")
        .Field("playableAsset", &PlayableDirector::playableAsset)
        .Field("playOnAwake", &PlayableDirector::playOnAwake)
        .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
        .Field("timeUpdateMode", &PlayableDirector::timeUpdateMode)
        .Field("initialTime", &PlayableDirector::initialTime)
        .Field("bindings", &PlayableDirector::bindings);
    // The built-in tracks, here so that their bases are registered first.
    r.AssetType<ActivationPlayableAsset>("Anim.ActivationPlayableAsset").Base<PlayableAsset>();
    // Build finds types by these names, and the declared base is what its check in Make relies on.
    r.AssetType<ActivationTrack>("Anim.ActivationTrack")
        .Base<TrackAsset>()
        .Field("postPlaybackState", &ActivationTrack::postPlaybackState);

    r.Record<TransformPose>("Anim.TransformPose")
        .Field("position", &TransformPose::position)
        .Field("scale", &TransformPose::scale);
    r.AssetType<TransformClipAsset>("Anim.TransformClipAsset")
        .Base<PlayableAsset>()
        .Field("from", &TransformClipAsset::from)
        .Field("to", &TransformClipAsset::to)
        .Field("ease", &TransformClipAsset::ease);
    r.AssetType<TransformTrack>("Anim.TransformTrack").Base<TrackAsset>();
}

}  // namespace engine
