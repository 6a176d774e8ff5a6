/*
 * Builds each tween by handing To a target, a kind, a getter, a setter, the end value and the
 * duration. No start value is passed; the getter is what reports the widget's current one. The
 * lambdas hold a Handle instead of the raw pointer, so once the widget is gone the getter answers
 * a default value and the setter does nothing.
 */
#include "engine/ui/ui_tween.h"

#include <cmath>

namespace engine::tween {

Tween Fade(Graphic* g, float endAlpha, float duration) {
    Handle<Graphic> h(g);
    return To<float>(
        g, TweenKind::Fade, [h] { return h.get() ? h.get()->color.a : 0.0f; },
        [h](float a) {
            // Writes alpha alone, so red, green and blue keep whatever they are. ColorTo writes
            // all four, alpha included.
            if (Graphic* x = h.get()) x->color.a = a;
        },
        endAlpha, duration);
}

Tween Fade(CanvasGroup* g, float endAlpha, float duration) {
    Handle<CanvasGroup> h(g);
    return To<float>(
        g, TweenKind::Fade, [h] { return h.get() ? h.get()->alpha : 0.0f; },
        [h](float a) {
            if (CanvasGroup* x = h.get()) x->alpha = a;
        },
        endAlpha, duration);
}

Tween ColorTo(Graphic* g, Color end, float duration) {
    Handle<Graphic> h(g);
    return To<Color>(
        g, TweenKind::Color, [h] { return h.get() ? h.get()->color : Color{}; },
        [h](Color c) {
            if (Graphic* x = h.get()) x->color = c;
        },
        end, duration);
}

Tween AnchorPos(RectTransform* rt, Vector2 end, float duration, bool snapping) {
    Handle<RectTransform> h(rt);
    return To<Vector2>(
        rt, TweenKind::AnchorPos, [h] { return h.get() ? h.get()->anchoredPosition() : Vector2{}; },
        [h, snapping](Vector2 v) {
            // Rounds every step and not just the last, so the widget moves in whole units: 10.4
            // becomes 10 and 10.5 becomes 11.
            if (snapping) v = {std::round(v.x), std::round(v.y)};
            if (RectTransform* x = h.get()) x->SetAnchoredPosition(v);
        },
        end, duration);
}

Tween SizeDelta(RectTransform* rt, Vector2 end, float duration) {
    Handle<RectTransform> h(rt);
    return To<Vector2>(
        rt, TweenKind::Size, [h] { return h.get() ? h.get()->sizeDelta() : Vector2{}; },
        [h](Vector2 v) {
            if (RectTransform* x = h.get()) x->SetSizeDelta(v);
        },
        end, duration);
}

Tween FillAmount(Image* image, float end, float duration) {
    Handle<Image> h(image);
    return To<float>(
        image, TweenKind::Fill, [h] { return h.get() ? h.get()->fillAmount : 0.0f; },
        [h](float v) {
            // Goes through the setter, although the getter reads the field directly.
            if (Image* x = h.get()) x->SetFillAmount(v);
        },
        end, duration);
}

Tween SliderValue(Slider* slider, float end, float duration) {
    Handle<Slider> h(slider);
    return To<float>(
        slider, TweenKind::Value, [h] { return h.get() ? h.get()->value() : 0.0f; },
        [h](float v) {
            if (Slider* x = h.get()) x->SetValue(v);
        },
        end, duration);
}

}  // namespace engine::tween
