/*
 * Turns pointer events into widget state, tints, values and events. Selectable reduces its pressed
 * and hovered flags, its own switch and the canvas groups above to one state and tints the target
 * graphic with it. Toggle, Slider and InputField each send their setters through one function (Set
 * or Apply) that stores the value, updates the visuals and raises the event last, so a listener
 * sees the finished state. Toggles in a group also change one another through the group, which
 * works only because a toggle stores its new value before telling the group.
 */
#include "engine/ui/selectable.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/ui_draw.h"

namespace engine {

namespace {
// Walks from the object itself towards the root, and the first enabled group that is not
// interactable settles the answer. All groups of one object are checked before the walk may stop
// there, so ignoreParentGroups hides a blocking parent but not a blocking group on the same
// object.
bool GroupsAllow(const GameObject* start) {
    for (const GameObject* g = start; g; g = g->parent()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            if (!cg->interactable) return false;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}
// Alpha is scaled along with the colour and nothing is clamped: a multiplier of 2 turns the
// default disabled colour (0.78, 0.78, 0.78, 0.5) into (1.56, 1.56, 1.56, 1).
Color Times(Color c, float m) {
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}
}  // namespace

// ---- Selectable ------------------------------------------------------------------------------------

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    EvaluateAndTransition();
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupsAllow(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic.get()) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Flags left from before a disable are dropped, so the widget does not come back looking
    // pressed or hovered.
    pressed_ = false;
    hovered_ = false;
    EvaluateAndTransition();
}

void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
    // Goes straight to the look instead of through EvaluateAndTransition, which would pick the
    // disabled colour for a widget that is not interactable. state_ keeps its last value.
    DoStateTransition(SelectionState::Normal, true);
}

// Disabled outranks pressed, and pressed outranks hovered. A pointer that is held down and slides
// off the widget therefore still shows Pressed, since leaving clears only hovered_; releasing it
// then gives Normal.
void Selectable::EvaluateAndTransition() {
    SelectionState s = SelectionState::Normal;
    if (!IsInteractable()) {
        s = SelectionState::Disabled;
    } else if (pressed_) {
        s = SelectionState::Pressed;
    } else if (hovered_) {
        s = SelectionState::Highlighted;
    }
    state_ = s;
    DoStateTransition(s, false);
}

void Selectable::DoStateTransition(SelectionState state, bool) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
        case SelectionState::Normal:
            break;
    }
    g->tint = Times(c, colors.colorMultiplier);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != 0) return;
    pressed_ = true;
    EvaluateAndTransition();
}
void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != 0) return;
    pressed_ = false;
    EvaluateAndTransition();
}
void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    EvaluateAndTransition();
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    EvaluateAndTransition();
}

// ---- Button ----------------------------------------------------------------------------------------

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != 0) return;
    Press();
}

// ---- Toggle ----------------------------------------------------------------------------------------

void Toggle::Awake() {
    Selectable::Awake();
    UpdateGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* g = group.get()) {
        // Registration has to come before the notification. The group makes the other toggles
        // switch off, and each of them refuses unless AnyTogglesOn finds another one on; that one
        // is this toggle, found only if it is already in the list.
        g->RegisterToggle(this);
        if (isOn_) g->NotifyToggleOn(this);
    }
    UpdateGraphic();
}

void Toggle::OnDisable() {
    if (ToggleGroup* g = group.get()) g->UnregisterToggle(this);
    Selectable::OnDisable();
}

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}
void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    // Stored before the group is asked. Switching on makes the others call Set(false), and their
    // AnyTogglesOn check must already see this toggle as on. Switching off needs it too, so that
    // the check does not count this toggle itself.
    isOn_ = value;
    ToggleGroup* g = group.get();
    if (g && isActiveAndEnabled()) {
        if (isOn_) {
            g->NotifyToggleOn(this);
        } else if (!g->AnyTogglesOn() && !g->allowSwitchOff) {
            // The last one on stays on.
            isOn_ = true;
            // Leaves without redraw or event, because the value that the graphic and the listeners
            // know has not changed.
            return;
        }
    }
    UpdateGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::UpdateGraphic() {
    // Only alpha is written, so the colour set elsewhere on the tint survives the fade.
    if (Graphic* gr = graphic.get()) gr->tint.a = isOn_ ? 1.0f : 0.0f;
    OnStateShown();
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    // A toggle registers on each enable, so a second entry for the same toggle is refused.
    for (auto& h : toggles_) {
        if (h.get() == t) return;
    }
    toggles_.emplace_back(t);
}
void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Handles whose toggle no longer exists are swept out in the same pass.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h.get() || h.get() == t; });
}
void ToggleGroup::NotifyToggleOn(Toggle* t) {
    // Iterates over a copy: SetIsOn raises onValueChanged, and a listener that enables or disables
    // a toggle changes toggles_ during the loop.
    auto list = toggles_;
    for (auto& h : list) {
        Toggle* o = h.get();
        if (o && o != t && o->isOn()) o->SetIsOn(false);
    }
}
bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& h : toggles_) {
        if (h.get() && h.get()->isOn()) return true;
    }
    return false;
}
void ToggleGroup::SetAllTogglesOff() {
    bool keep = allowSwitchOff;
    // Without this, the last toggle still on would refuse to go off in Toggle::Set. The previous
    // setting is restored after the loop.
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& h : list) {
        if (Toggle* o = h.get()) o->SetIsOn(false);
    }
    allowSwitchOff = keep;
}
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& h : toggles_) {
        if (h.get() && h.get()->isOn()) out.push_back(h.get());
    }
    return out;
}

// ---- Slider ----------------------------------------------------------------------------------------

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float v) {
    // Also works with a reversed range: for minValue 10 and maxValue 0, 0.25 gives 10 + (-10) *
    // 0.25 = 7.5.
    SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(v));
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Passes the stored value through the current range and rounding without telling listeners.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::Set(float input, bool notify) {
    // Ordered bounds let minValue exceed maxValue, as a clamp needs its lower bound first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    float v = Mathf::Clamp(input, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (value_ == v) {
        // The same value can still sit at another place after the range or direction changed, so
        // the visuals are refreshed but no event is raised.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(v);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    bool rev = reverseValue();
    if (RectTransform* fill = fillRect.get()) {
        Image* img = fill->gameObject()->GetComponent<Image>();
        if (img && img->type == Image::Type::Filled) {
            img->fillAmount = n;
        } else {
            // A fill that is not a Filled image is stretched by its anchors along the slider's
            // axis only. At n = 0.3 it spans 0 to 0.3, or 0.7 to 1 when reversed; the other axis
            // keeps its anchors.
            Vector2 mn = fill->anchorMin(), mx = fill->anchorMax();
            if (a == 0) {
                mn.x = rev ? 1 - n : 0;
                mx.x = rev ? 1 : n;
            } else {
                mn.y = rev ? 1 - n : 0;
                mx.y = rev ? 1 : n;
            }
            fill->SetAnchors(mn, mx);
        }
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn = handle->anchorMin(), mx = handle->anchorMax();
        float at = rev ? 1 - n : n;
        if (a == 0) {
            mn.x = mx.x = at;
        } else {
            mn.y = mx.y = at;
        }
        handle->SetAnchors(mn, mx);
    }
}

void Slider::UpdateDrag(Vector2 screen) {
    // The value follows the pointer over the fill's (else the handle's, else its own) parent area.
    RectTransform* area = nullptr;
    if (RectTransform* f = fillRect.get()) area = dynamic_cast<RectTransform*>(f->parent());
    if (!area) {
        if (RectTransform* h = handleRect.get()) area = dynamic_cast<RectTransform*>(h->parent());
    }
    if (!area) area = dynamic_cast<RectTransform*>(transform());
    if (!area) return;
    Canvas* canvas = nullptr;
    for (GameObject* g = gameObject(); g && !canvas; g = g->parent())
        canvas = g->GetComponent<Canvas>();
    Rect r = ScreenRectOf(area, canvas);
    float len = axis() == 0 ? r.width : r.height;
    // An area without extent gives no position and would divide by zero.
    if (len <= 0) return;
    float n = axis() == 0 ? (screen.x - r.x) / len : (screen.y - r.y) / len;
    n = Mathf::Clamp01(n);
    // For an area starting at x = 100 and 200 wide, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. Pointers beyond the ends were clamped to 0 or 1.
    SetNormalizedValue(reverseValue() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
    // The base records the press and shows it first; the value then jumps to the pointer without
    // waiting for a drag.
    Selectable::OnPointerDown(e);
    if (e.button != 0 || !IsInteractable()) return;
    UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    UpdateDrag(e.position);
}

// ---- InputField ------------------------------------------------------------------------------------

void InputField::OnEnable() {
    Selectable::OnEnable();
    // Pushes the stored text to the text component and placeholder, and applies the limit to text
    // that was set directly, without an event.
    Apply(text_, false);
}

void InputField::Apply(std::string value, bool notify) {
    if (characterLimit > 0 && static_cast<int>(value.size()) > characterLimit) {
        // Cut at a character boundary of the UTF-8 text.
        size_t cut = static_cast<size_t>(characterLimit);
        // Steps back while the first byte to be dropped is a continuation byte (10xxxxxx). With
        // limit 2 and the bytes 61 C3 A9, value[2] is A9, so cut becomes 1; C3 starts a character,
        // and only 61 is kept.
        while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
            --cut;
        value.resize(cut);
    }
    bool changed = value != text_;
    text_ = std::move(value);
    if (Text* t = textComponent.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->gameObject()->SetActive(text_.empty());
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string value) {
    Apply(std::move(value), true);
}
void InputField::SetTextWithoutNotify(std::string value) {
    Apply(std::move(value), false);
}
void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that calls this again returns at once and onEndEdit
    // is not raised twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}
void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != 0 || !IsInteractable()) return;
    focused_ = true;
}

}  // namespace engine
