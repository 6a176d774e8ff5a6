// Steps the animation components (skeletons, animators, directors) in the frame's animation step, in the
// order they were first enabled, while they are active and enabled. One enabled during the step waits for
// the next frame.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"

namespace engine {

class AnimationSteppable {
public:
    virtual ~AnimationSteppable() = default;
    // One frame: `scaled` is the game clock's delta, `real` the unscaled one.
    virtual void StepAnimation(float scaled, float real) = 0;

private:
    bool listed_ = false;
    friend class AnimationTicker;
};

class AnimationTicker : public RuntimeService {
public:
    explicit AnimationTicker(Runtime& rt);
    ~AnimationTicker() override;
    // Components call this from OnEnable; listing twice does nothing.
    void Add(Component& component, AnimationSteppable& steppable);

private:
    struct Item {
        Handle<Component> component;
        AnimationSteppable* steppable;
    };
    void Step();

    Runtime& rt_;
    int hook_ = 0;
    std::vector<Item> list_;
};

}  // namespace engine
