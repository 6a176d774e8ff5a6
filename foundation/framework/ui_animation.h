// Panel animations: a routine that animates a panel and then calls back.
#pragma once

#include <functional>

#include "engine/coroutine/coroutine.h"
#include "engine/tween/ease.h"

namespace Vessmark {

class BaseUI;

class IUIAnimation {
public:
    virtual ~IUIAnimation() = default;
    // The callback may be empty.
    virtual engine::Coroutine OnAnimation(BaseUI* bi, std::function<void()> callback) = 0;
};

// Grows the panel from nothing to its scale.
class UIScaleAnimationShowImp : public IUIAnimation {
public:
    UIScaleAnimationShowImp(float duration, engine::Ease ease) : _duration(duration), _ease(ease) {}
    engine::Coroutine OnAnimation(BaseUI* bi, std::function<void()> callback) override;

    float _duration;
    engine::Ease _ease;
};

// Shrinks the panel to nothing, then gives it its scale back.
class UIScaleAnimationHideImp : public IUIAnimation {
public:
    UIScaleAnimationHideImp(float duration, engine::Ease ease) : _duration(duration), _ease(ease) {}
    engine::Coroutine OnAnimation(BaseUI* bi, std::function<void()> callback) override;

    float _duration;
    engine::Ease _ease;
};

}  // namespace Vessmark
