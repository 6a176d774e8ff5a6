/*
 * Plays a popup as tweens and delayed calls that go on after Popup has returned. Their callbacks
 * hold handles instead of pointers and look the object up when they fire, as it may be gone by
 * then. OnEnable and Start test autoDestroy in opposite ways, so only one of them plays the text
 * by itself.
 */
#include "ui/widgets/popup_text_script.h"

#include "engine/core/game_object.h"

namespace game {

using engine::Color;
using engine::Handle;
using engine::TweenKind;
namespace tween = engine::tween;

void PopupTextScript::OnEnable() {
    if (!autoDestroy) Popup(false);
}

void PopupTextScript::Start() {
    if (autoDestroy) Popup(false);
}

void PopupTextScript::Popup(const std::string& text, bool special) {
    // If switching on runs OnEnable with autoDestroy off, Popup(false) plays first; the
    // Popup(special) below then restarts it with the right colour.
    gameObject()->SetActive(true);
    if (engine::TextMesh* label = LabelText.get()) label->text = text;
    Popup(special);
}

void PopupTextScript::Popup(bool special) {
    engine::TextMesh* label = LabelText.get();
    if (label) {
        Handle<engine::TextMesh> h(label);
        // Hidden through its renderer, so a label on this very object never switches the script off.
        showTween_.Kill();
        if (delay > 0) {
            label->SetEnabled(false);
            showTween_ = tween::DelayedCall(
                             delay,
                             [h] {
                                 if (engine::TextMesh* l = h.get()) l->SetEnabled(true);
                             },
                             true)
                             .SetTarget(label);
        }

        engine::Transform* t = label->transform();
        // Running moves are stopped before y is reset, or they would go on writing their own
        // position over it. The label's x and z are kept.
        tween::Kill(t, TweenKind::LocalMove);
        tween::Kill(t, TweenKind::Move);
        engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, 0, p.z});
        tween::LocalMoveY(t, high, 0.2f).SetEase(engine::Ease::OutBack).SetDelay(delay).SetUpdate(true);

        tween::Kill(label, TweenKind::Color);
        label->color = Color::white();
        Color end = special ? Color{1, 1, 0.25f, 1} : Color{1, 0.5f, 0.25f, 1};
        tween::To<Color>(
            label, TweenKind::Color, [h] { return h.get() ? h.get()->color : Color::white(); },
            [h](Color c) {
                if (engine::TextMesh* l = h.get()) l->color = c;
            },
            end, 0.3f)
            .SetEase(engine::Ease::InQuad)
            .SetDelay(delay)
            .SetUpdate(true);
    }

    Handle<engine::GameObject> self(gameObject());
    // With the defaults this is 0.8 s: the move ends at 0.2 s, the colour at 0.3 s, and the text
    // then rests for 0.5 s.
    float after = delay + duration;
    if (autoDestroy) {
        tween::DelayedCall(
            after,
            [self] {
                if (engine::GameObject* go = self.get()) engine::Object::Destroy(go);
            },
            true)
            .SetTarget(gameObject());
        return;
    }
    // Without this, a second Popup 0.5 s after the first would be switched off at 0.8 s instead of
    // 1.3 s.
    _killTween.Kill();
    _killTween = tween::DelayedCall(
                     after,
                     [self] {
                         if (engine::GameObject* go = self.get()) go->SetActive(false);
                     },
                     true)
                     .SetTarget(gameObject());
}

}  // namespace game
