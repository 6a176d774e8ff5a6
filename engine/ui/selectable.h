// Widgets that take input: buttons, toggles, sliders and input fields.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_event.h"

namespace engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None = 0, ColorTint = 1 };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // Interactable, and no canvas group above forbids it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state_; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    // Read by templates.
    bool interactable_ = true;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Applies a state's look; the base tints the target graphic.
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition();

private:
    bool pressed_ = false;
    bool hovered_ = false;
    SelectionState state_ = SelectionState::Normal;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // What a click does: onClick when the button is active and interactable.
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown while on (faded through its tint).
    Handle<Graphic> graphic;
    Handle<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged only when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& e) override;

    bool isOn_ = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Called once the toggle shows its state: when it wakes, when it is enabled and after every change of
    // the state, notified or not (before onValueChanged is raised).
    virtual void OnStateShown() {}

private:
    void Set(bool value, bool notify);
    void UpdateGraphic();
    friend class ToggleGroup;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    void NotifyToggleOn(Toggle* t);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff();
    std::vector<Toggle*> ActiveToggles() const;

private:
    std::vector<Handle<Toggle>> toggles_;
};

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    // 0 horizontal, 1 vertical.
    int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reverseValue() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

    float value_ = 0;

protected:
    void OnEnable() override;
    // Clamps, rounds, stores, moves the fill and handle and, with `notify`, raises onValueChanged when the
    // value changed.
    virtual void Set(float input, bool notify);
    void UpdateVisuals();

private:
    void UpdateDrag(Vector2 screen);
};

class InputField : public Selectable, public IPointerClickHandler {
public:
    Handle<Text> textComponent;
    // Shown while the text is empty.
    Handle<Graphic> placeholder;
    int characterLimit = 0;  // 0: none
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    void SetTextWithoutNotify(std::string value);
    bool isFocused() const { return focused_; }
    void ActivateInputField() { focused_ = true; }
    // Ends editing: onEndEdit with the text.
    void DeactivateInputField();
    void OnPointerClick(PointerEventData& e) override;

    std::string text_;

protected:
    void OnEnable() override;

private:
    void Apply(std::string value, bool notify);
    bool focused_ = false;
};

}  // namespace engine
