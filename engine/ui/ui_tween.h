// Tween shortcuts for widgets (bound to the widget: they end when it is destroyed).
#pragma once

#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine::tween {

Tween Fade(Graphic* g, float endAlpha, float duration);
Tween Fade(CanvasGroup* g, float endAlpha, float duration);
Tween ColorTo(Graphic* g, Color end, float duration);
Tween AnchorPos(RectTransform* rt, Vector2 end, float duration, bool snapping = false);
Tween SizeDelta(RectTransform* rt, Vector2 end, float duration);
Tween FillAmount(Image* image, float end, float duration);
Tween SliderValue(Slider* slider, float end, float duration);

}  // namespace engine::tween
