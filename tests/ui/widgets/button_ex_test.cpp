// ButtonEx: its label is grey while disabled and white in every other state, when it has a label and a
// transition.
#include "ui/widgets/button_ex.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/ui/widgets/gallery_fixture.h"

using namespace engine;
using game::ButtonEx;

namespace {

class ButtonExTest : public testing_support::GalleryTest {};

// Each row builds a new gallery, puts the button in its starting condition, paints the label with
// a marker colour and only then performs the one action under test. State and colour are both
// checked afterwards, so a row that expects the marker colour still shows that the button reached
// its state.
TEST_F(ButtonExTest, TheLabelColourFollowsTheState) {
    // 200/255 for the three channels and 128/255 for alpha.
    const Color grey{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    // Neither the grey nor the white, so a label that still has it was not written to by the
    // action.
    const Color untouched{0.1f, 0.2f, 0.3f, 1};
    struct Case {
        const char* state;
        // Takes the test as well as the button, because hover and press need the fixture's event
        // system.
        std::function<void(ButtonExTest&, ButtonEx*)> reach;
        Selectable::SelectionState expected;
        bool label;
        Selectable::Transition transition;
        Color colour;
    };
    using S = Selectable::SelectionState;
    using T = Selectable::Transition;
    auto normal = [](ButtonExTest&, ButtonEx* b) { b->SetInteractable(true); };
    auto hover = [](ButtonExTest& t, ButtonEx* b) {
        t.events.PointerMove(EventSystem::ScreenPointOf(b->gameObject()));
    };
    auto press = [](ButtonExTest& t, ButtonEx* b) {
        t.events.PointerDown(EventSystem::ScreenPointOf(b->gameObject()));
    };
    auto disable = [](ButtonExTest&, ButtonEx* b) { b->SetInteractable(false); };
    const std::vector<Case> cases = {
        {"disabled", disable, S::Disabled, true, T::ColorTint, grey},
        {"normal again", normal, S::Normal, true, T::ColorTint, Color::white()},
        {"highlighted", hover, S::Highlighted, true, T::ColorTint, Color::white()},
        {"pressed", press, S::Pressed, true, T::ColorTint, Color::white()},
        {"disabled without a label", disable, S::Disabled, false, T::ColorTint, untouched},
        {"normal without a label", normal, S::Normal, false, T::ColorTint, untouched},
        {"disabled without a transition", disable, S::Disabled, true, T::None, untouched},
        {"pressed without a transition", press, S::Pressed, true, T::None, untouched},
    };
    for (const auto& c : cases) {
        // A fresh gallery for each case.
        Object::DestroyImmediate(gallery);
        // Stored back in the fixture's member, since At() searches from there; button and label
        // must be looked up again after this.
        gallery = Instantiate(*Resources::Load<Prefab>("Widgets/Gallery"));
        auto* button = At<ButtonEx>("Buy");
        auto* label = At<Text>("Buy/Label");
        ASSERT_NE(button, nullptr);
        ASSERT_EQ(button->Text(), label);
        EXPECT_EQ(label->color, Color::white()) << "normal once it is enabled";
        // The new button is already enabled, so enabling it would change nothing; disabling it
        // first makes the row a real return to normal.
        if (c.state == std::string("normal again")) button->SetInteractable(false);
        // Only the button's link to the label is dropped. The label object stays, so its colour
        // can still be read below.
        if (!c.label) button->SetText(nullptr);
        button->transition = c.transition;
        // Comes after the setup above, which may itself have coloured the label.
        label->color = untouched;
        c.reach(*this, button);
        EXPECT_EQ(button->currentSelectionState(), c.expected) << c.state;
        EXPECT_EQ(label->color, c.colour) << c.state;
    }
}

}  // namespace
