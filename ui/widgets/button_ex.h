// A button whose label takes a normal or a disabled colour (the upgrade and purchase buttons).
//
// At every state change, after the base tint, a button with a label and a transition other than None
// gives the label disableTextColor while disabled and normalTextColor in every other state.
#pragma once

#include "engine/ui/selectable.h"

namespace game {

class ButtonEx : public engine::Button {
public:
    engine::Handle<engine::Text> text;
    engine::Color normalTextColor = engine::Color::white();
    engine::Color disableTextColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};

    engine::Text* Text() const { return text.get(); }
    void SetText(engine::Text* label) { text = label; }

protected:
    void DoStateTransition(SelectionState state, bool instant) override;
};

}  // namespace game
