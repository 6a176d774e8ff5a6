/*
 * Gives a scene component and a UI graphic the same skeleton player. Awake creates the animation
 * state from the skeleton data, OnEnable joins the animation ticker, and StepAnimation then
 * advances the state through Update. Without a state, stepping does nothing.
 */
#include "engine/anim/skeleton_animation.h"

#include "engine/anim/anim_ticker.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

// Keeps an existing state unless told to overwrite. The old state is dropped before the data is
// checked, so overwriting without data leaves the player with none.
void SkeletonPlayer::Initialize(bool overwrite) {
    if (state_ && !overwrite) return;
    state_.reset();
    Component& c = owner();
    const SkeletonDataAsset* data = skeletonDataAsset.get();
    if (!data) {
        Debug::LogError("Skeleton on \"" + (c.gameObject() ? c.gameObject()->transform()->Path() : c.name()) +
                        "\" has no skeleton data");
        return;
    }
    state_ = std::make_unique<AnimationState>(data);
    if (c.gameObject()) state_->SetOwnerName(c.gameObject()->transform()->Path());
    // Track 0 stays empty when no starting animation is named.
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonPlayer::StepAnimation(float scaled, float real) {
    if (state_) Update(unscaledTime ? real : scaled);
}

void SkeletonPlayer::Update(float dt) {
    // A timeScale of 2 turns a step of 0.02 into 0.04, on either clock.
    if (state_) state_->Update(dt * timeScale);
}

std::string SkeletonPlayer::CurrentAnimationName(int trackIndex) const {
    if (!state_) return {};
    TrackEntryPtr e = state_->GetCurrent(trackIndex);
    return e ? e->animationName() : std::string();
}

namespace {
void WakeSkeleton(SkeletonPlayer& p) {
    // Missing data is passed over without the error Initialize would log, so data can be assigned
    // later and Initialize called by hand.
    if (!p.valid() && p.skeletonDataAsset.get()) p.Initialize();
}
}  // namespace

void SkeletonAnimation::Awake() {
    WakeSkeleton(*this);
}

void SkeletonAnimation::OnEnable() {
    Runtime::Current().Service<AnimationTicker>().Add(*this, *this);
}

void SkeletonGraphic::Awake() {
    Graphic::Awake();
    WakeSkeleton(*this);
}

void SkeletonGraphic::OnEnable() {
    Runtime::Current().Service<AnimationTicker>().Add(*this, *this);
}

namespace {
// Shared so that both components expose the same player fields.
template <class Builder>
void SkeletonFields(Builder&& t) {
    t.Field("skeletonDataAsset", &SkeletonPlayer::skeletonDataAsset)
        .Field("startingAnimation", &SkeletonPlayer::startingAnimation)
        .Field("startingLoop", &SkeletonPlayer::startingLoop)
        .Field("timeScale", &SkeletonPlayer::timeScale)
        .Field("unscaledTime", &SkeletonPlayer::unscaledTime);
}
}  // namespace

ENGINE_REGISTRATION(SkeletonComponents) {
    auto& r = TypeRegistry::Get();
    SkeletonFields(r.Component<SkeletonAnimation>("Anim.SkeletonAnimation"));
    // The graphic's own fields are listed here: its registration may run after this one.
    SkeletonFields(r.Component<SkeletonGraphic>("Anim.SkeletonGraphic")
                       .Field("color", &Graphic::color)
                       .Field("raycastTarget", &Graphic::raycastTarget));
}

}  // namespace engine
