/*
 * Runs listed components through a hook on the animation phase. Add appends to the list, and Step
 * walks it, then prunes what is switched off or gone.
 */
#include "engine/anim/anim_ticker.h"

#include <algorithm>

namespace engine {

AnimationTicker::AnimationTicker(Runtime& rt) : rt_(rt) {
    hook_ = rt.AddPhaseHook(Phase::Animation, [this] { Step(); });
}

AnimationTicker::~AnimationTicker() {
    if (Runtime::Exists()) rt_.RemovePhaseHook(hook_);
}

void AnimationTicker::Add(Component& component, AnimationSteppable& steppable) {
    if (steppable.listed_) return;
    steppable.listed_ = true;
    list_.push_back({Handle<Component>(&component), &steppable});
}

void AnimationTicker::Step() {
    const float scaled = static_cast<float>(rt_.deltaTime());
    const float real = static_cast<float>(rt_.unscaledDeltaTime());
    // The count is fixed up front and items are reached by index, because a step may append to the
    // list and reallocate it.
    const size_t n = list_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list_[i].component.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        AnimationSteppable* s = list_[i].steppable;
        rt_.Guard(c, "AnimationStep", [&] { s->StepAnimation(scaled, real); });
    }
    // Switched-off components leave the list and come back when enabled again.
    std::erase_if(list_, [](const Item& item) {
        Component* c = item.component.get();
        if (c && c->isActiveAndEnabled()) return false;
        // Clearing the flag lets Add list it again. With the component gone, the steppable pointer
        // is not touched.
        if (c) item.steppable->listed_ = false;
        return true;
    });
}

}  // namespace engine
