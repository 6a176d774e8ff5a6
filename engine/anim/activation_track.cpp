/*
 * Switches a bound object on and off from the weights of a track's clips. The track creates one
 * mixer, which notes the object's state, sets it on each processed frame and settles it when the
 * graph stops.
 */
#include "engine/anim/activation_track.h"

#include "engine/core/component.h"

namespace engine {

// A null binding also ends up as null, since dynamic_cast passes null through.
GameObject* BoundGameObject(Object* binding) {
    if (auto* go = dynamic_cast<GameObject*>(binding)) return go;
    if (auto* c = dynamic_cast<Component*>(binding)) return c->gameObject();
    return nullptr;
}

namespace {

class ActivationMixer : public TrackMixer {
public:
    ActivationMixer(Object* binding, ActivationPostPlayback post) : post_(post) {
        // Read here, before this mixer's first frame can switch the object; read later, Revert
        // would restore the track's own result.
        if (GameObject* go = BoundGameObject(binding)) wasActive_ = go->activeSelf();
    }

    void ProcessFrame(const FrameData&, Object* binding) override {
        GameObject* go = BoundGameObject(binding);
        if (!go) return;
        bool on = false;
        for (int i = 0; i < inputCount() && !on; ++i)
            on = GetInputWeight(i) > 0;
        // SetActive runs only on a change, so an unbroken clip does not switch the object again
        // every frame.
        if (go->activeSelf() != on) go->SetActive(on);
    }

    void OnGraphStop(Object* binding) override {
        GameObject* go = BoundGameObject(binding);
        if (!go) return;
        switch (post_) {
            case ActivationPostPlayback::Active:
                go->SetActive(true);
                break;
            case ActivationPostPlayback::Inactive:
                go->SetActive(false);
                break;
            case ActivationPostPlayback::Revert:
                go->SetActive(wasActive_);
                break;
            case ActivationPostPlayback::LeaveAsIs:
                break;
        }
    }

private:
    ActivationPostPlayback post_;
    bool wasActive_ = false;
};

}  // namespace

std::unique_ptr<TrackMixer> ActivationTrack::CreateTrackMixer(PlayableDirector&, GameObject*, Object* binding,
                                                              int) {
    return std::make_unique<ActivationMixer>(binding, postPlaybackState);
}

}  // namespace engine
