// The hole mask, clicked at points through the event system: whole without a target, open over its target,
// following the target; its frame mesh; and the engine's EmptyGraphic beside it.
#include "ui/widgets/hollow_out_mask.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/ui_helpers.h"
#include "tests/ui/widgets/gallery_fixture.h"

using namespace engine;
using game::HollowOutMask;
using testing::ElementsAre;

namespace {

class HollowOutMaskTest : public testing_support::GalleryTest {
protected:
    // A constructor cannot use ASSERT, so missing objects are left null here and the first test
    // checks for them. The frame stepped at the end runs before any test clicks.
    HollowOutMaskTest() {
        mask = At<HollowOutMask>("Guide/Cover");
        target = At<Button>("Guide/Holder/Target");
        if (target) target->onClick.AddListener(this, [this] { ++presses; });
        Step();
    }
    // The name of what a click at the point reaches.
    std::string ClickAt(Vector2 p) {
        GameObject* hit = events.ClickAt(p);
        return hit ? hit->name() : "-";
    }
    HollowOutMask* mask = nullptr;
    Button* target = nullptr;
    int presses = 0;
};

// The guide spans x 0..720 and y 840..1240 on the screen; the target 260..460 and 990..1090.
TEST_F(HollowOutMaskTest, WithoutATargetItBlocksEverythingUnderIt) {
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(target, nullptr);
    // The first two points lie within the target's rectangle, the second just one pixel in from
    // its corner; the other two are near opposite corners of the guide.
    for (Vector2 p : {Vector2{360, 1040}, Vector2{261, 991}, Vector2{10, 850}, Vector2{700, 1230}})
        EXPECT_EQ(ClickAt(p), "Cover") << p.x << "," << p.y;
    EXPECT_EQ(presses, 0);
}

TEST_F(HollowOutMaskTest, ItsTargetIsReachedThroughTheHoleOnly) {
    mask->SetTarget(target->GetComponent<Image>()->rectTransform());
    // The target is 200 by 100 and its centre (360, 1040) is also the guide's, so the corners
    // measured from there are 100 and 50 away on either side.
    EXPECT_EQ(mask->_targetMin, (Vector3{-100, -50, 0}));
    EXPECT_EQ(mask->_targetMax, (Vector3{100, 50, 0}));
    EXPECT_EQ(ClickAt({360, 1040}), "Target");
    // Five pixels inside the hole's upper right corner.
    EXPECT_EQ(ClickAt({455, 1085}), "Target");
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(ClickAt({250, 1040}), "Cover") << "beside the hole";
    EXPECT_EQ(ClickAt({360, 1100}), "Cover") << "above it";
    EXPECT_EQ(presses, 2);

    // The target's parent grows: the clicks follow at once, the hole's corners in the next frame.
    Rect("Guide/Holder")->SetLocalScale({1.5f, 1.5f, 1});
    // At scale 1.5 the target spans 210..510 across, so x 250, which was beside the hole before,
    // is now in it and 200 is still outside. The stored corners are checked next and are still the
    // old ones, so the click does not depend on them.
    EXPECT_EQ(ClickAt({250, 1040}), "Target");
    EXPECT_EQ(mask->_targetMax, (Vector3{100, 50, 0}));
    Step();
    EXPECT_EQ(mask->_targetMin, (Vector3{-150, -75, 0}));
    EXPECT_EQ(mask->_targetMax, (Vector3{150, 75, 0}));
    EXPECT_EQ(ClickAt({200, 1040}), "Cover");
    EXPECT_FALSE(Rect("Guide/Holder/Target")->hasChanged()) << "the mask read the mark";
}

TEST_F(HollowOutMaskTest, ATargetDestroyedWhileSetLeavesTheCoverWhole) {
    mask->SetTarget(Rect("Guide/Holder/Target"));
    // Destroying the holder takes the target with it, without SetTarget(nullptr) ever being
    // called. The mask has to notice by itself that its target is gone.
    Object::Destroy(Rect("Guide/Holder")->gameObject());
    Step();
    EXPECT_EQ(mask->_target.get(), nullptr);
    EXPECT_EQ(ClickAt({360, 1040}), "Cover");
    Step();
    EXPECT_EQ(mask->_targetMin, Vector3::zero());
    EXPECT_EQ(mask->_targetMax, Vector3::zero());
    EXPECT_FALSE(log().Contains(LogType::Exception, ""));
}

TEST_F(HollowOutMaskTest, TheMeshIsAFrameAroundTheHoleOrThePlainRectangle) {
    GameObject* go = CreateUIObject("Small", gallery->transform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    rt->SetSizeDelta({100, 50});
    rt->SetPivot({0.5f, 0.5f});
    auto* small = go->AddComponent<HollowOutMask>();
    small->color = {0, 0, 0, 0.5f};
    GameObject* hole = CreateUIObject("Hole", rt);
    auto* hr = static_cast<RectTransform*>(hole->transform());
    hr->SetSizeDelta({20, 10});
    hr->SetAnchoredPosition({10, 5});  // spans 0..20 across, 0..10 up from the mask's pivot
    VertexHelper vh;
    small->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 4) << "zero corners: the rectangle";

    small->SetTarget(hr);
    // The same helper is filled again; eight vertices rather than twelve show that PopulateMesh
    // starts by clearing it.
    small->PopulateMesh(vh);
    std::vector<Vector3> at;
    for (const auto& v : vh.vertices()) {
        at.push_back(v.position);
        EXPECT_EQ(v.color, small->color);
    }
    // The mask's outer corners come first, clockwise from the upper left, then the hole's corners
    // in the same order.
    EXPECT_THAT(
        at, ElementsAre(Vector3{-50, 25, 0}, Vector3{50, 25, 0}, Vector3{50, -25, 0}, Vector3{-50, -25, 0},
                        Vector3{0, 10, 0}, Vector3{20, 10, 0}, Vector3{20, 0, 0}, Vector3{0, 0, 0}));
    // Two triangles for each side of the frame: 4,0,1 and 4,1,5 make the strip above the hole. No
    // triangle joins three of the hole's corners 4 to 7, so the middle stays open.
    EXPECT_THAT(vh.indices(),
                ElementsAre(4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4));

    // In the drawing list as that frame, in screen pixels.
    const UIDrawCommand* drawn = nullptr;
    // Kept in a variable because drawn points into it.
    auto commands = CollectUIDrawCommands();
    for (const auto& c : commands) {
        if (c.objectPath == go->transform()->Path()) drawn = &c;
    }
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->kind, UIDrawCommand::Kind::Mesh);
    ASSERT_EQ(drawn->vertices.size(), 8u);
    // Vertex 5 is the hole's upper right corner, (20, 10) from the mask's pivot, which puts the
    // pivot at (360, 640) on the screen.
    EXPECT_EQ(drawn->vertices[5].position, (Vector2{380, 650}));
    EXPECT_EQ(drawn->indices.size(), 24u);

    small->SetTarget(nullptr);
    small->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 4);
}

TEST_F(HollowOutMaskTest, AnEmptyGraphicTakesAClickAndDrawsNothing) {
    GameObject* go = CreateUIObject("Catcher", gallery->transform());
    static_cast<RectTransform*>(go->transform())->SetSizeDelta({100, 100});
    go->AddComponent<EmptyGraphic>();
    auto* recorder = go->AddComponent<testing_support::PointerRecorder>();
    EXPECT_EQ(events.Click(go), go);
    EXPECT_THAT(recorder->events, testing::Contains("click"));
    auto commands = CollectUIDrawCommands();
    // Makes sure the loop below has commands to look at; over an empty list it would pass without
    // checking anything.
    EXPECT_FALSE(commands.empty());
    for (const auto& c : commands)
        EXPECT_NE(c.objectPath, go->transform()->Path());
    VertexHelper vh;
    go->GetComponent<EmptyGraphic>()->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
}

}  // namespace
