// TogglePro: "True" shown exactly while on, "False" exactly while off, made when missing.
#include "ui/widgets/toggle_pro.h"

#include <gtest/gtest.h>

#include "tests/ui/widgets/gallery_fixture.h"

using namespace engine;
using game::TogglePro;

namespace {

// Checks which of two child objects is active after the toggle's state changes, by a click and by
// code with and without notification. One test lets the component create the children, the other
// supplies them beforehand with a recognisable position.
class ToggleProTest : public testing_support::GalleryTest {};

TEST_F(ToggleProTest, WithoutChildrenItMakesBothAndShowsOnlyTheMatchingOne) {
    auto* toggle = At<TogglePro>("Sound");
    ASSERT_NE(toggle, nullptr);
    Transform* t = toggle->transform();
    ASSERT_EQ(t->childCount(), 2);
    Transform* on = t->Find("True");
    Transform* off = t->Find("False");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(toggle->_true.get(), on->gameObject());
    EXPECT_EQ(toggle->_false.get(), off->gameObject());
    for (Transform* made : {on, off}) {
        EXPECT_EQ(made->localPosition(), Vector3::zero());
        EXPECT_EQ(made->localScale(), Vector3::one());
    }
    auto shown = [&] {
        // Both names are joined, so "TrueFalse" or an empty text would give away that both or
        // neither are shown.
        return std::string(on->gameObject()->activeSelf() ? "True" : "") +
               (off->gameObject()->activeSelf() ? "False" : "");
    };
    EXPECT_EQ(shown(), "True");
    EXPECT_TRUE(toggle->isOn());

    events.Click(toggle->gameObject());
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(shown(), "False");
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(shown(), "True");
    toggle->SetIsOn(false);
    EXPECT_EQ(shown(), "False");
}

TEST_F(ToggleProTest, ChildrenOfThoseNamesAreUsedAsTheyAre) {
    GameObject* go = CreateUIObject("Music", gallery->transform());
    // Kept inactive while it is assembled, so the toggle is not enabled until both children and
    // the Image are in place.
    go->SetActive(false);
    GameObject* on = GameObject::Create("True", go->transform());
    on->transform()->SetLocalPosition({5, 0, 0});
    GameObject* off = GameObject::Create("False", go->transform());
    go->AddComponent<Image>();
    auto* toggle = go->AddComponent<TogglePro>();
    go->SetActive(true);
    EXPECT_EQ(go->transform()->childCount(), 2);
    EXPECT_EQ(toggle->_true.get(), on);
    // Still 5: an existing child keeps its position, where a made one sits at zero.
    EXPECT_EQ(on->transform()->localPosition().x, 5);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
}

}  // namespace
