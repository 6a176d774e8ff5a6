/*
 * Keeps a button's label colour in step with its state by extending the base class's transition
 * hook.
 */
#include "ui/widgets/button_ex.h"

namespace game {

void ButtonEx::DoStateTransition(SelectionState state, bool instant) {
    Button::DoStateTransition(state, instant);
    engine::Text* label = text.get();
    if (!label || transition == Transition::None) return;
    label->color = state == SelectionState::Disabled ? disableTextColor : normalTextColor;
}

}  // namespace game
