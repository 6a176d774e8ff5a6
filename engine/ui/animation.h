// Legacy keyframe clips played by name on interface objects (a toast tip's fade, a button's pulse).
//
// A clip is the resource <path>.anim.json:
//   {"length": 2.0, "wrapMode": "Once",             // Once | Loop | PingPong | ClampForever
//    "curves": [{"path": "Label", "property": "color.a", "keys": [[0, 0], [0.3, 1], [1.7, 1], [2, 0]]},
//               {"path": "", "property": "m_IsActive", "keys": [[0, 1], [2, 0]]}],
//    "events": [{"time": 2.0, "function": "OnTipEnd", "argument": ""}]}
// Properties: m_IsActive (steps), localPosition.x|y|z, localScale.x|y|z, localEulerAngles.x|y|z,
// anchoredPosition.x|y, sizeDelta.x|y, color.r|g|b|a (the object's graphic), alpha (its canvas group),
// fillAmount (its image). Keys are linear. Events call a registered text-callable method of a component on
// the animated object. Clips advance on game time in the frame's animation step.
//
// After a sample, each object that it applied a property to tells its components that implement
// IAnimationPropertiesListener, once per sample (so a widget can bring its own state in line with what the
// clip wrote); objects the clip did not touch are not told.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/resources/resources.h"

namespace engine {

class IAnimationPropertiesListener {
public:
    virtual ~IAnimationPropertiesListener() = default;
    virtual void OnDidApplyAnimationProperties() = 0;
};

enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

class AnimationClip : public Asset {
public:
    struct Curve {
        std::string path;
        std::string property;
        std::vector<std::pair<float, float>> keys;
        float Evaluate(float t) const;
        // The value of the last key at or before t (on/off properties).
        float EvaluateStepped(float t) const;
    };
    struct ClipEvent {
        float time = 0;
        std::string function;
        std::string argument;
    };

    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<Curve> curves;
    std::vector<ClipEvent> events;
    // The clip's name: its "name" field, else its resource name.
    std::string clipName;

    // Applies the curves at time t to the object tree under `root`.
    void SampleAnimation(GameObject* root, float t) const;
};

class Animation : public Component {
public:
    Handle<AnimationClip> clip;  // the default clip
    std::vector<Handle<AnimationClip>> clips;
    bool playAutomatically = true;

    // Plays a clip by name from its start (the default clip when empty); false when there is none.
    bool Play(const std::string& name = {});
    void Stop();
    bool isPlaying() const { return playing_.get() != nullptr; }
    bool IsPlaying(const std::string& name) const;
    AnimationClip* GetClip(const std::string& name) const;
    // The clip's length in seconds, 0 when there is no such clip.
    float GetClipLength(const std::string& name) const;
    float time() const { return time_; }
    void AddClip(AnimationClip* c);

    // Advances the playing clip; the frame's animation step calls it.
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Handle<AnimationClip> playing_;
    float time_ = 0;
};

}  // namespace engine
