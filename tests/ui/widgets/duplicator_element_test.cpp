// DuplicatorElement: copies of a template under a parent, named by index, the template itself counting as
// the first element when it belongs to a named scene.
#include "ui/widgets/duplicator_element.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "tests/support/game_fixture.h"

using namespace engine;
using game::DuplicatorElement;
using testing::ElementsAre;

namespace {

class DuplicatorElementTest : public testing_support::GameTest {
protected:
    // The row of the test templates with its fields changed as given.
    DuplicatorElement* Make(const nlohmann::json& fields = nlohmann::json::object()) {
        // Gives null when the prefab is missing. Otherwise the given fields are merged into a copy
        // of the root node before it is instantiated, so the component already has them when it
        // wakes; keys that are not given keep the template's values.
        auto* prefab = Resources::Load<Prefab>("Widgets/Duplicator");
        if (!prefab) return nullptr;
        TemplateNode node = prefab->root();
        node.components[0].fields.update(fields);
        GameObject* go = Instantiate(node, "Widgets/Duplicator", canvas->transform());
        return go->GetComponent<DuplicatorElement>();
    }
    static std::vector<std::string> Names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (GameObject* g : objects)
            out.push_back(g->name() + (g->activeSelf() ? "" : " (hidden)"));
        return out;
    }
    // The row's children by name, hidden ones marked.
    static std::vector<std::string> Children(DuplicatorElement* d) {
        std::vector<GameObject*> kids;
        for (const auto& c : d->gameObject()->children())
            kids.push_back(c.get());
        return Names(kids);
    }
    // Initialised after the GameTest base is constructed and before a test body runs, so Make()
    // can use it as the parent.
    Canvas* canvas = CreateCanvas();
};

// The count of three includes the template, so only two copies are made. A copy's number is
// therefore one behind its place in the list: Element_0 is at index 1.
TEST_F(DuplicatorElementTest, ACountingTemplateIsTheFirstOfThreeElements) {
    DuplicatorElement* d = Make();
    ASSERT_NE(d, nullptr);
    EXPECT_THAT(Children(d), ElementsAre("Item", "Element_0", "Element_1"));
    EXPECT_THAT(Names(d->GetCloneObjects()), ElementsAre("Item", "Element_0", "Element_1"));
    EXPECT_EQ(d->GetCloneObject(), d->GetTemplateObject());
    EXPECT_EQ(d->lastObj.get(), d->GetTemplateObject());
    // A copy stands at the parent's origin, upright, at scale 1.
    auto* copy = static_cast<RectTransform*>(d->cloneObjects[1].get()->transform());
    EXPECT_EQ(copy->anchoredPosition(), (Vector2{0, 0}));
    EXPECT_EQ(copy->localScale(), Vector3::one());
    EXPECT_EQ(copy->localRotation(), Quaternion::identity());
    EXPECT_EQ(copy->sizeDelta(), (Vector2{100, 100}));
    EXPECT_NE(copy->gameObject()->GetComponent<Image>(), nullptr);
}

TEST_F(DuplicatorElementTest, WithoutTheTemplateThreeCopiesAndAHiddenTemplate) {
    // The index takes the place of {0} in the name. As the template does not count here, all three
    // elements are copies and the numbers run from 0 to 2.
    DuplicatorElement* d = Make({{"useTemplate", false}, {"templateName", "Row{0}"}});
    ASSERT_NE(d, nullptr);
    EXPECT_THAT(Children(d), ElementsAre("Item (hidden)", "Row0", "Row1", "Row2"));
    EXPECT_THAT(Names(d->GetCloneObjects()), ElementsAre("Row0", "Row1", "Row2"));
    EXPECT_EQ(d->GetCloneObject()->name(), "Row0");
}

TEST_F(DuplicatorElementTest, ALowerCountHidesTheSurplusAndAHigherOneShowsItAgain) {
    DuplicatorElement* d = Make({{"useTemplate", false}});
    // Remembered by address, because a copy made anew would have the same name and the list of
    // names could not tell the two apart.
    GameObject* third = d->cloneObjects[2].get();
    d->SetCloneCount(1);
    // Already null here, before Perform() has run with the new count.
    EXPECT_EQ(d->lastObj.get(), nullptr);
    d->Perform();
    // Surplus copies remain children of the row and are only deactivated, which is what lets a
    // later, higher count bring them back.
    EXPECT_THAT(Children(d),
                ElementsAre("Item (hidden)", "Element_0", "Element_1 (hidden)", "Element_2 (hidden)"));
    d->SetCloneCount(3);
    d->Perform();
    EXPECT_EQ(d->cloneObjects[2].get(), third) << "kept, not made again";
    EXPECT_THAT(Children(d), ElementsAre("Item (hidden)", "Element_0", "Element_1", "Element_2"));
    d->SetCloneCount(0);
    d->Perform();
    EXPECT_THAT(Children(d), ElementsAre("Item (hidden)", "Element_0 (hidden)", "Element_1 (hidden)",
                                         "Element_2 (hidden)"));
    // A negative count must be survived by Perform() and must not bring the template back into
    // view.
    d->SetCloneCount(-4);
    d->Perform();
    EXPECT_FALSE(d->GetTemplateObject()->activeSelf());
}

TEST_F(DuplicatorElementTest, HiddenCopiesAnotherParentAndTheFirstFrame) {
    GameObject* elsewhere = CreateUIObject("Elsewhere", canvas->transform());
    // Without the run at wake, the parent can still be chosen before the first copies are made.
    DuplicatorElement* d = Make({{"hideInitial", true}, {"awakeExecute", false}});
    EXPECT_EQ(d->gameObject()->transform()->childCount(), 1) << "nothing made at wake";
    d->parentTrans = elsewhere->transform();
    d->Perform();
    EXPECT_FALSE(d->GetTemplateObject()->activeSelf());
    // Three elements less the template leave two copies. They go under the other parent, while the
    // template stays in its row.
    ASSERT_EQ(elsewhere->transform()->childCount(), 2);
    EXPECT_FALSE(elsewhere->transform()->GetChild(0)->gameObject()->activeSelf());
    // Perform() does not switch the component off; the first frame does.
    EXPECT_TRUE(d->enabled());
    Step();
    EXPECT_FALSE(d->enabled()) << "it switches itself off in its first frame";
    d->templateObject = nullptr;
    d->Perform();  // nothing without a template
    EXPECT_EQ(elsewhere->transform()->childCount(), 2);
}

}  // namespace
