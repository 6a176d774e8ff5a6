/*
 * Checks the drawing order of sprites by height, the sorting fields of meshes and random points
 * inside a polygon, on live components in a test scene. The ordering tests make sprites through
 * one helper, let a frame pass so that the sort runs, then read the order back from the sprite
 * renderer. The sorter is one shared instance that sprites join when enabled. The mesh and polygon
 * tests fill in the fields first and then set the component going, by activating its object or by
 * a direct call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "foundation/utility/mesh_render_layer.h"
#include "foundation/utility/polygon_point.h"
#include "foundation/utility/sort_manger.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::GameObject;
using game::ObjectSort;
using game::SortManger;

class SceneUtilityTest : public testing_support::GameTest {
protected:
    ObjectSort* Sprite(const std::string& name, float y, const char* layer = "Units") {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition({0, y, 0});
        go->AddComponent<engine::SpriteRenderer>();
        auto* s = go->AddComponent<ObjectSort>();
        s->layerNmae = layer;
        // The layer is taken when the component is enabled.
        s->SetEnabled(false);
        // Disabling took the sort out of the manager's list and enabling puts it back, so it ends
        // up listed once. It has no tested order until a frame has run.
        s->SetEnabled(true);
        return s;
    }
    static int Order(const ObjectSort* s) { return s->GetComponent<engine::SpriteRenderer>()->sortingOrder; }
};

TEST_F(SceneUtilityTest, HigherSpritesDrawInFront) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::vector<float> ys;
        // orders[i] belongs to the sprite made from ys[i], not to the i-th lowest. For heights 3,
        // 1, 2 the second sprite is lowest and gets 0, so the row reads 2, 0, 1.
        std::vector<int> orders;
    };
    const std::vector<Case> cases = {
        {"two sprites", {1.0f, 2.0f}, {0, 1}},
        {"given high to low", {3, 1, 2}, {2, 0, 1}},
        {"negative heights", {-1, -5, 0}, {1, 0, 2}},
        {"not a number sorts lowest", {2, nan, 1}, {2, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This has to come before the sprites are made, because they join the manager's list as
        // soon as they are enabled.
        game::SingletonRegistry::ResetAllForTests();
        std::vector<ObjectSort*> sprites;
        for (size_t i = 0; i < c.ys.size(); ++i)
            sprites.push_back(Sprite("s" + std::to_string(i), c.ys[i]));
        Step(2);
        for (size_t i = 0; i < sprites.size(); ++i)
            EXPECT_EQ(Order(sprites[i]), c.orders[i]) << "sprite " << i;
        for (auto* s : sprites)
            engine::Object::Destroy(s->gameObject());
        // Destroyed objects leave as a frame runs, so one passes before the next row adds its own
        // sprites.
        Step();
    }
    auto* a = Sprite("a", 1);
    EXPECT_EQ(a->GetComponent<engine::SpriteRenderer>()->sortingLayerName, "Units");
}

TEST_F(SceneUtilityTest, EqualHeightsCompareEqualAndTheSortRunsOncePerFrame) {
    auto* a = Sprite("a", 1);
    auto* b = Sprite("b", 1);
    auto* c = Sprite("c", 2);
    EXPECT_EQ(SortManger::Compare(a, b), 0);
    // A higher first argument gives 1 and swapping the two flips the sign. Sorting upwards by this
    // gives the highest sprite the largest order, which draws in front.
    EXPECT_EQ(SortManger::Compare(c, a), 1);
    EXPECT_EQ(SortManger::Compare(a, c), -1);
    Step();
    EXPECT_EQ(SortManger::Instance().lastFrame(), engine::Time::frameCount());
    // Moved after this frame's sort: the new order shows next frame.
    c->transform()->SetPosition({0, -1, 0});
    // The manager remembers the frame it last sorted in, so this second call in the same frame
    // changes nothing: c keeps 2, above the two sprites at height 1, although it now stands at -1.
    SortManger::Instance().SortObjects();
    EXPECT_EQ(Order(c), 2);
    Step();
    EXPECT_EQ(Order(c), 0);
}

TEST_F(SceneUtilityTest, OnlyEnabledSortsTakePart) {
    auto* a = Sprite("a", 1);
    auto* b = Sprite("b", 2);
    EXPECT_EQ(SortManger::Instance().stageObjectList().size(), 2u);
    b->SetEnabled(false);
    EXPECT_EQ(SortManger::Instance().stageObjectList().size(), 1u);
    b->SetEnabled(true);
    // Neither enabling an enabled sort nor adding a listed one by hand may create a second entry.
    b->SetEnabled(true);
    SortManger::Instance().Add(b);
    EXPECT_EQ(SortManger::Instance().stageObjectList().size(), 2u) << "added once";
    SortManger::Instance().Add(nullptr);
    EXPECT_EQ(SortManger::Instance().stageObjectList().size(), 2u);
    engine::Object::Destroy(a->gameObject());
    Step(2);
    EXPECT_EQ(SortManger::Instance().stageObjectList().size(), 1u);
    // With a gone, b is alone and takes the lowest place; beside a its height of 2 against 1 would
    // give it order 1.
    EXPECT_EQ(Order(b), 0);
}

TEST_F(SceneUtilityTest, MeshRenderLayerSetsOrderAndTrimmedLayer) {
    struct Case {
        const char* layer;
        int order;
        const char* expectedLayer;
        // What the component's own field holds afterwards. A blank name is trimmed to an empty one
        // and stays so, while the renderer gets "Default".
        const char* keptField;
    };
    const Case cases[] = {
        {" Front ", 3, "Front", "Front"},
        {"   ", 2, "Default", ""},
        {"", -4, "Default", ""},
        {"Back", 0, "Back", "Back"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        auto* go = GameObject::Create("mesh");
        go->SetActive(false);  // set the fields before its creation hook
        auto* mesh = go->AddComponent<engine::MeshRenderer>();
        auto* layer = go->AddComponent<game::MeshRenderLayer>();
        layer->_sortingLayer = c.layer;
        layer->_orderInLayer = c.order;
        go->SetActive(true);
        EXPECT_EQ(mesh->sortingOrder, c.order);
        EXPECT_EQ(mesh->sortingLayerName, c.expectedLayer);
        EXPECT_EQ(layer->_sortingLayer, c.keptField);
    }
    // This object is active, so the hook runs inside AddComponent and finds no mesh renderer to
    // write to.
    auto* bare = GameObject::Create("no mesh");
    EXPECT_NO_THROW(bare->AddComponent<game::MeshRenderLayer>());
}

TEST_F(SceneUtilityTest, PolygonPointSamplesInsideTheShape) {
    auto* go = GameObject::Create("castle");
    go->transform()->SetPosition({10, 5, 0});
    auto* poly = go->AddComponent<engine::PolygonCollider2D>();
    poly->points = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // an L of area 3
    auto* pp = go->AddComponent<game::PolygonPoint>();
    pp->polygon = poly;
    // Points per unit along each axis, so a side of 2 gets 2 x 10 = 20 of them.
    pp->density = 10;
    pp->Fill();
    // A 20 x 20 grid over the 2 x 2 box; the notch [1, 2) x (1, 2) holds 9 x 9 points outside.
    EXPECT_EQ(pp->px.size(), 400u - 81u);
    EXPECT_EQ(pp->px.size(), pp->py.size());
    // In world coordinates the first x would be 10, the position of the object.
    EXPECT_FLOAT_EQ(pp->px.front(), 0.0f) << "stored in local coordinates";
    for (int i = 0; i < 50; ++i) {
        engine::Vector2 p = pp->RandomPoint();
        // RandomPoint adds the object's position to a stored point, so the results lie in the box
        // from (10, 5) to (12, 7).
        EXPECT_TRUE(poly->OverlapPoint(p)) << p.x << "," << p.y;
    }
    // The stored points move with the object.
    go->transform()->SetPosition({0, 0, 0});
    // Fill is not called again after the move; the position is applied when a point is drawn.
    engine::Vector2 p = pp->RandomPoint();
    EXPECT_TRUE(p.x >= 0 && p.x <= 2 && p.y >= 0 && p.y <= 2);

    pp->density = 0;
    // Filling again also has to drop the 319 points of the earlier grid.
    pp->Fill();
    EXPECT_TRUE(pp->px.empty()) << "no grid without a positive density";
    EXPECT_EQ(pp->RandomPoint(), engine::Vector2(0, 0));
}

}  // namespace
