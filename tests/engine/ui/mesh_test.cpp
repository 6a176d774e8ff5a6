// Widget meshes: the default rectangle, and a graphic's own mesh in the drawing list in screen pixels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_draw.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing_support::Box;

namespace {

// One triangle in the rectangle's corner, in its own colours, and one that names a vertex it lacks.
class CornerGraphic : public Graphic {
public:
    // A plain Graphic answers false, as the first test checks. This one answers true and is
    // expected in the drawing list as a mesh with its own vertices.
    bool drawsMesh() const override { return true; }

protected:
    // Positions are local to the graphic, before a parent's scale or place is applied. Only the
    // first vertex takes the graphic's color; the other two carry fixed ones, so the test can tell
    // the two sources apart.
    void OnPopulateMesh(VertexHelper& vh) const override {
        vh.AddVert({0, 0, 0}, color);
        vh.AddVert({10, 0, 0}, Color{1, 0, 0, 1});
        vh.AddVert({0, 20, 0}, Color{0, 0, 1, 0.5f});
        vh.AddTriangle(0, 1, 2);
        // Only vertices 0 to 2 exist, so index 3 is out of range and all three indices of this
        // triangle must be left out of the drawing.
        vh.AddTriangle(0, 2, 3);
    }
};

class MeshTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
};

TEST_F(MeshTest, TheDefaultMeshIsTheRectangle) {
    GameObject* go = CreateUIObject("Plain", canvas->rectTransform());
    auto* rt = static_cast<RectTransform*>(go->transform());
    // With the pivot in the middle the local origin is the centre, so a size of 100 by 50 puts the
    // corners at plus or minus 50 and 25.
    rt->SetSizeDelta({100, 50});
    rt->SetPivot({0.5f, 0.5f});
    auto* g = go->AddComponent<Graphic>();
    g->color = {0.2f, 0.4f, 0.6f, 0.8f};
    VertexHelper vh;
    vh.AddVert({9, 9, 9}, Color::black());  // whatever was there before goes
    g->PopulateMesh(vh);
    ASSERT_EQ(vh.currentVertCount(), 4);
    std::vector<Vector3> at;
    for (const auto& v : vh.vertices()) {
        at.push_back(v.position);
        EXPECT_EQ(v.color, g->color);
    }
    EXPECT_THAT(
        at, ElementsAre(Vector3{-50, -25, 0}, Vector3{-50, 25, 0}, Vector3{50, 25, 0}, Vector3{50, -25, 0}));
    // The vertices run bottom left, top left, top right, bottom right, and the two triangles share
    // the diagonal from 0 to 2.
    EXPECT_THAT(vh.indices(), ElementsAre(0, 1, 2, 2, 3, 0));
    EXPECT_FALSE(g->drawsMesh());

    auto* empty = CreateUIObject("Empty", canvas->rectTransform())->AddComponent<EmptyGraphic>();
    // vh still holds the rectangle's four vertices here, so the zero counts show that it is
    // emptied even for a graphic that adds nothing.
    empty->PopulateMesh(vh);
    EXPECT_EQ(vh.currentVertCount(), 0);
    EXPECT_EQ(vh.currentIndexCount(), 0);
}

TEST_F(MeshTest, AGraphicsOwnMeshIsDrawnInScreenPixelsThroughItsCanvas) {
    // A parent scaled 2 at 100 right of the screen's centre (360, 640), with half alpha.
    Image* parent = Box(canvas->rectTransform(), "Parent", {100, 0}, {50, 50});
    parent->transform()->SetLocalScale({2, 2, 1});
    parent->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* go = CreateUIObject("Corner", parent->transform());
    auto* corner = go->AddComponent<CornerGraphic>();
    corner->color = {0, 1, 0, 1};
    corner->tint = {1, 0.5f, 1, 1};
    auto* label = CreateUIObject("Label", canvas->rectTransform())->AddComponent<Text>();
    label->text = "hi";
    CreateUIObject("Catcher", canvas->rectTransform())->AddComponent<EmptyGraphic>();

    auto commands = CollectUIDrawCommands();
    std::vector<std::string> kinds;
    for (const auto& c : commands)
        kinds.push_back(c.objectPath + (c.kind == UIDrawCommand::Kind::Mesh   ? " mesh"
                                        : c.kind == UIDrawCommand::Kind::Text ? " text"
                                                                              : " rect"));
    // A parent comes before its child and siblings follow in order. Catcher is missing because an
    // EmptyGraphic gives no command.
    EXPECT_THAT(kinds, ElementsAre("Canvas/Parent rect", "Canvas/Parent/Corner mesh", "Canvas/Label text"));
    const auto& mesh = commands[1];
    ASSERT_EQ(mesh.vertices.size(), 3u);
    // The parent's centre is at 360 + 100 = 460, and its scale of 2 doubles the local offsets: 10
    // across becomes 480, 20 up becomes 680.
    EXPECT_EQ(mesh.vertices[0].position, (Vector2{460, 640}));
    EXPECT_EQ(mesh.vertices[1].position, (Vector2{480, 640}));
    EXPECT_EQ(mesh.vertices[2].position, (Vector2{460, 680}));
    // Each vertex colour is multiplied by the tint and its alpha by the group's 0.5. Green 1
    // becomes 0.5 through the tint, and the third vertex's alpha goes from 0.5 to 0.25.
    EXPECT_EQ(mesh.vertices[0].color, (Color{0, 0.5f, 0, 0.5f}));
    EXPECT_EQ(mesh.vertices[1].color, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.vertices[2].color, (Color{0, 0, 1, 0.25f}));
    EXPECT_THAT(mesh.indices, ElementsAre(0, 1, 2)) << "the triangle naming a missing vertex is dropped";

    // Moved with its parent, it is drawn where the parent went.
    parent->rectTransform()->SetAnchoredPosition({0, 100});
    // The parent's centre is now (360, 740), and the second vertex is still 10 * 2 = 20 to its
    // right.
    EXPECT_EQ(CollectUIDrawCommands()[1].vertices[1].position, (Vector2{380, 740}));
}

}  // namespace
