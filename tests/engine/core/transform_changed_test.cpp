// The transform's change mark: set by every change the kept world values follow, on the transform and all
// below it, never by a set to the value already held, and cleared only by its readers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// The fixture's members are public because the case table's lambdas capture nothing and reach the
// tree only through a reference to the test.
class TransformChangedTest : public testing_support::EngineTest {
public:
    // Canvas / Row (a horizontal layout) / A / B, and A's sibling S.
    void Build() {
        // The order of building matters: Rect() gives the transform that the next object is
        // parented to, so a parent must exist before its children.
        canvas = CreateCanvas("Canvas");
        row = Rect(CreateUIObject("Row", canvas->rectTransform()));
        row->SetSizeDelta({400, 100});
        row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        a = Rect(CreateUIObject("A", row));
        b = Rect(CreateUIObject("B", a));
        s = Rect(CreateUIObject("S", row));
        // The frame comes before the clearing, so marks left by building the tree and by its first
        // layout are gone and a test sees only those of its own change.
        Step();
        ClearAll();
    }
    void Frames(int n) { Step(n); }
    // The cast is unchecked, so the object must have been made with a RectTransform, as
    // CreateUIObject makes them here.
    static RectTransform* Rect(GameObject* go) { return static_cast<RectTransform*>(go->transform()); }
    void ClearAll() {
        // Clearing works on one transform at a time and does not reach those below, hence the walk
        // over the whole tree.
        for (Transform* t : all())
            t->SetHasChanged(false);
    }
    // Parents come before their children, and this order fixes the order of names in the expected
    // strings: a change to A reads "A B", never "B A".
    std::vector<Transform*> all() { return {canvas->transform(), row, a, b, s}; }
    // The names of the marked transforms, in tree order.
    std::string Marked() {
        std::string out;
        for (Transform* t : all()) {
            if (!t->hasChanged()) continue;
            if (!out.empty()) out += ' ';
            out += t->name();
        }
        return out;
    }

    Canvas* canvas = nullptr;
    RectTransform *row = nullptr, *a = nullptr, *b = nullptr, *s = nullptr;
};

TEST_F(TransformChangedTest, EachChangeMarksTheTransformAndItsDescendantsOnly) {
    struct Case {
        const char* change;
        std::function<void(TransformChangedTest&)> act;
        const char* marked;
    };
    // The expected marks are names joined by single spaces as Marked() builds them, and an empty
    // string means that no transform may be marked.
    const std::vector<Case> cases = {
        {"local position",
         [](TransformChangedTest& t) {
             t.b->SetLocalPosition({1, 2, 3});
         },
         "B"},
        {"local rotation",
         [](TransformChangedTest& t) {
             t.a->SetLocalEulerAngles({0, 0, 30});
         },
         "A B"},
        {"local scale",
         [](TransformChangedTest& t) {
             t.a->SetLocalScale({2, 2, 1});
         },
         "A B"},
        {"world position",
         [](TransformChangedTest& t) {
             t.a->SetPosition({5, 5, 0});
         },
         "A B"},
        {"parent", [](TransformChangedTest& t) { t.a->SetParent(t.s); }, "A B"},
        {"anchors",
         [](TransformChangedTest& t) {
             t.a->SetAnchors({0, 0}, {1, 1});
         },
         "A B"},
        {"pivot",
         [](TransformChangedTest& t) {
             t.a->SetPivot({0, 0});
         },
         "A B"},
        {"size",
         [](TransformChangedTest& t) {
             t.a->SetSizeDelta({30, 40});
         },
         "A B"},
        {"anchored position",
         [](TransformChangedTest& t) {
             t.a->SetAnchoredPosition({7, 8});
         },
         "A B"},
        {"an ancestor's size (the row's children follow it)",
         [](TransformChangedTest& t) {
             // Row goes from 400 by 100 to 300 by 50. The canvas above it is missing from the
             // expected names, since marks travel down and not up.
             t.row->SetSizeDelta({300, 50});
         },
         "Row A B S"},
        {"the same local values again",
         [](TransformChangedTest& t) {
             // Each setter gets what its own getter has just returned, so a mark here would mean
             // that the setter marks without comparing.
             t.a->SetLocalPosition(t.a->localPosition());
             t.a->SetLocalRotation(t.a->localRotation());
             t.a->SetLocalScale(t.a->localScale());
             t.a->SetPosition(t.a->position());
         },
         ""},
        {"the same rectangle again",
         [](TransformChangedTest& t) {
             t.a->SetAnchors(t.a->anchorMin(), t.a->anchorMax());
             t.a->SetPivot(t.a->pivot());
             t.a->SetSizeDelta(t.a->sizeDelta());
             t.a->SetAnchoredPosition(t.a->anchoredPosition());
         },
         ""},
        {"the same parent again", [](TransformChangedTest& t) { t.a->SetParent(t.row); }, ""},
        {"a layout rebuild that moves nothing",
         [](TransformChangedTest& t) { t.row->gameObject()->GetComponent<LayoutGroup>()->Rebuild(); }, ""},
        {"frames in which nothing moves (the root canvas fits the screen, layouts lay out)",
         [](TransformChangedTest& t) { t.Frames(3); }, ""},
    };
    for (const auto& c : cases) {
        Build();
        // The marks are read right after the change, with no frame between except in the case that
        // runs its own, so a later layout pass cannot add marks to the answer.
        c.act(*this);
        EXPECT_EQ(Marked(), c.marked) << c.change;
        // The tree is removed at once so the next case does not share the scene with an old
        // canvas. The fixture's pointers are stale from here until Build() assigns them again.
        Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(TransformChangedTest, OnlyReadersClearTheMark) {
    Build();
    a->SetLocalScale({3, 3, 1});
    Step(5);
    EXPECT_EQ(Marked(), "A B") << "the engine keeps the mark across frames";
    // Only B is cleared; A keeps its mark, which shows that clearing a child leaves its parent
    // alone.
    b->SetHasChanged(false);
    EXPECT_EQ(Marked(), "A");
    // A is still stale (nothing read its world values): a second change reaches the cleared B all the same.
    a->SetLocalScale({4, 4, 1});
    EXPECT_EQ(Marked(), "A B");
    a->SetHasChanged(false);
    b->SetHasChanged(false);
    // A and B were just cleared while S was not touched, so the move of Row has to mark A and B
    // afresh and leave S marked.
    row->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(Marked(), "Row A B S") << "a mark from above after a clear below";
    s->SetHasChanged(true);
    ClearAll();
    s->SetHasChanged(true);
    EXPECT_EQ(Marked(), "S") << "a reader may set it too, on that transform alone";
}

}  // namespace
