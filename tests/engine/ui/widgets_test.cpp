/*
 * Drives the buttons, toggles, sliders, input fields, layout groups and widget tweens through the
 * event system and checks their state, what their listeners hear and where their rectangles end
 * up. Each test builds its widgets under the fixture's canvas, most often with Box, and acts on
 * them with a click, a drag or a direct setter. Listeners push into local vectors, so the order
 * and number of reports are checked together. Layouts and tweens need a frame from Step, unless a
 * test calls Rebuild itself. Two tests also build widgets from templates, where components and
 * methods are found by their registered names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_tween.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_helpers.h"

using namespace engine;
using testing::ElementsAre;
using testing_support::Box;

namespace {

// A component whose method template events call by name.
class ClickTarget : public Component {
public:
    std::vector<std::string> hits;
};

// The template asset names this type and method by these strings. The handler stores its argument
// as text, so a value passed on by a widget's event can be compared as a string.
ENGINE_REGISTRATION(WidgetTestTypes) {
    TypeRegistry::Get()
        .Component<ClickTarget>("Tests.ClickTarget")
        .Method("Hit", 1,
                [](ClickTarget& t, const auto& args) { t.hits.push_back(args.empty() ? "" : args[0]); });
}

class WidgetsTest : public testing_support::EngineTest {
protected:
    Canvas* canvas = CreateCanvas();
    RectTransform* root = canvas->rectTransform();
    EventSystem& events = EventSystem::Get();
};

TEST_F(WidgetsTest, ButtonListenersAndInteractable) {
    auto* b = Box(root, "Buy", {0, 0}, {100, 50})->gameObject()->AddComponent<Button>();
    std::vector<int> calls;
    // The delegate is kept in a variable because RemoveListener needs it to find this one
    // listener; the second is added without a handle and stays.
    auto one = Delegate<>::Bind(this, [&] { calls.push_back(1); });
    b->onClick.AddListener(one);
    b->onClick.AddListener(this, [&] { calls.push_back(2); });
    events.Click(b->gameObject());
    EXPECT_THAT(calls, ElementsAre(1, 2));
    b->onClick.RemoveListener(one);
    events.Click(b->gameObject());
    EXPECT_THAT(calls, ElementsAre(1, 2, 2));
    b->SetInteractable(false);
    events.Click(b->gameObject());
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    // Made interactable again so that the canvas group alone is what stops the next click.
    b->SetInteractable(true);
    // A canvas group above can forbid interaction too.
    b->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    events.Click(b->gameObject());
    EXPECT_EQ(calls.size(), 3u);
    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.listenerCount(), 0);
}

TEST_F(WidgetsTest, TemplateEventsCallRegisteredMethods) {
    auto* prefab = Resources::Load<Prefab>("Templates/Widgets");
    ASSERT_NE(prefab, nullptr);
    GameObject* w = Instantiate(*prefab, root);
    auto* target = w->GetComponent<ClickTarget>();
    auto* img = w->transform()->Find("Ok")->gameObject()->GetComponent<Image>();
    ASSERT_NE(img->sprite.get(), nullptr);
    EXPECT_EQ(img->sprite.get()->width, 64);
    EXPECT_EQ(events.Click(w->transform()->Find("Ok")->gameObject())->name(), "Ok");
    events.Click(w->transform()->Find("Sound")->gameObject());
    // Clicking Sound switches the toggle off, and its new value reaches Hit as the text "false".
    EXPECT_THAT(target->hits, ElementsAre("ok", "false"));
    auto* toggle = w->transform()->Find("Sound")->gameObject()->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    // The mark is hidden through its tint's alpha, not through its color or by deactivating its
    // object.
    EXPECT_EQ(toggle->graphic.get()->tint.a, 0);
    EXPECT_FALSE(log().Contains(LogType::Error, "Widgets"));
}

TEST_F(WidgetsTest, ToggleReportsOnlyChangesAndGroupsKeepOneOn) {
    auto make = [&](const char* name, float x) {
        auto* t = Box(root, name, {x, 0}, {50, 50})->gameObject()->AddComponent<Toggle>();
        return t;
    };
    // A belongs to no group, so a click may switch it off.
    auto* a = make("A", -100);
    std::vector<bool> changes;
    a->onValueChanged.AddListener(this, [&](bool v) { changes.push_back(v); });
    a->SetIsOn(false);  // no change
    a->SetIsOn(true);
    a->SetIsOn(true);
    events.Click(a->gameObject());
    a->SetIsOnWithoutNotify(true);
    // Of the five calls only two are reported: the first change to true and the click back to
    // false. Setting the value already held is silent, and so is the last call, although it does
    // change the state.
    EXPECT_THAT(changes, ElementsAre(true, false));

    auto* groupGo = CreateUIObject("Group", root);
    auto* group = groupGo->AddComponent<ToggleGroup>();
    auto* b = make("B", 0);
    auto* c = make("C", 100);
    for (Toggle* t : {b, c}) {
        // The group is assigned while the toggle is disabled, so it is already in place when the
        // toggle is enabled.
        t->SetEnabled(false);
        t->group = group;
        t->SetEnabled(true);
    }
    b->SetIsOn(true);
    // Switching C on makes the group switch B off.
    c->SetIsOn(true);
    EXPECT_FALSE(b->isOn());
    events.Click(c->gameObject());  // the last one on stays on
    EXPECT_TRUE(c->isOn());
    // With this set, the same click that just left C on now switches it off, and the group has
    // none on.
    group->allowSwitchOff = true;
    events.Click(c->gameObject());
    EXPECT_FALSE(group->AnyTogglesOn());
}

// Records the state each time the toggle shows it.
class ShownToggle : public Toggle {
public:
    std::vector<bool> shown;

protected:
    // Reads the state at the moment of the call, so the list shows what the toggle held each time
    // and not only how often it was shown.
    void OnStateShown() override { shown.push_back(isOn()); }
};

TEST_F(WidgetsTest, AToggleSubclassHearsEveryStateItShows) {
    GameObject* go = Box(root, "Switch", {0, 0}, {50, 50})->gameObject();
    // The object is inactive while the component is added, so isOn_ can be set before the toggle
    // wakes. Writing the field directly shows nothing and reports nothing.
    go->SetActive(false);
    auto* t = go->AddComponent<ShownToggle>();
    t->isOn_ = true;
    bool heardOnChange = false;
    // Waking and enabling give two entries, so a third must already be there when the listener
    // runs for the first change.
    t->onValueChanged.AddListener(this, [&](bool) { heardOnChange = t->shown.size() >= 3; });
    EXPECT_TRUE(t->shown.empty()) << "not before it wakes";
    go->SetActive(true);  // wake, then enable
    EXPECT_THAT(t->shown, ElementsAre(true, true));
    t->SetIsOn(true);  // unchanged: nothing shown
    t->SetIsOn(false);
    EXPECT_TRUE(heardOnChange) << "shown before the listeners hear of it";
    t->SetIsOnWithoutNotify(true);
    events.Click(go);
    t->SetEnabled(false);
    t->SetEnabled(true);
    // In order: wake, enable, SetIsOn(false), the change without notice, the click, and the second
    // enable. A change that skips the listeners is still shown, and enabling shows the state again
    // even though it did not change.
    EXPECT_THAT(t->shown, ElementsAre(true, true, false, true, false, false));
}

TEST_F(WidgetsTest, SliderValueFillAndDrag) {
    auto* s = Box(root, "Hp", {0, 0}, {200, 20})->gameObject()->AddComponent<Slider>();
    auto* area = CreateUIObject("Fill Area", s->transform());
    static_cast<RectTransform*>(area->transform())->Stretch();
    // With no size of its own the fill covers exactly the span between its anchors, so moving the
    // anchors is enough to show the value.
    auto* fill = Box(area->transform(), "Fill", {0, 0}, {0, 0})->rectTransform();
    fill->SetAnchors({0, 0}, {1, 1});
    s->fillRect = fill;
    s->maxValue = 10;
    std::vector<float> changes;
    s->onValueChanged.AddListener(this, [&](float v) { changes.push_back(v); });
    s->SetValue(2.5f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.25f);
    // 2.5 of 10 is a quarter, so the fill ends at 0.25 of the area's width.
    EXPECT_EQ(fill->anchorMax(), (Vector2{0.25f, 1}));
    s->SetValue(50);  // clamped
    s->SetValue(10);  // unchanged: no report
    EXPECT_THAT(changes, ElementsAre(2.5f, 10.0f));
    s->direction = Slider::Direction::RightToLeft;
    s->SetValueWithoutNotify(2.5f);
    // From right to left the fill keeps its right end and starts at 1 - 0.25 = 0.75.
    EXPECT_EQ(fill->anchorMin(), (Vector2{0.75f, 0}));
    EXPECT_EQ(changes.size(), 2u);

    s->direction = Slider::Direction::LeftToRight;
    s->wholeNumbers = true;
    // The drag ends 80 into the 200 wide bar, which is 0.4 of the range, so the value is 4.
    events.Drag({270, 640}, {340, 640}, 3);  // the bar runs from x 260 to 460
    EXPECT_FLOAT_EQ(s->value(), 4);

    // A filled image shows the value as its fill amount.
    auto* img = fill->gameObject()->GetComponent<Image>();
    // The type is changed before the next SetValue, which then writes 5 / 10 to the fill amount.
    img->type = Image::Type::Filled;
    s->SetValue(5);
    EXPECT_FLOAT_EQ(img->fillAmount, 0.5f);
}

TEST_F(WidgetsTest, InputFieldShowsItsPlaceholderWhileEmpty) {
    auto* f = Box(root, "Name", {0, 0}, {300, 40})->gameObject()->AddComponent<InputField>();
    auto* text = CreateUIObject("Text", f->transform())->AddComponent<Text>();
    auto* hint = CreateUIObject("Placeholder", f->transform())->AddComponent<Text>();
    f->textComponent = text;
    f->placeholder = hint;
    f->characterLimit = 4;
    f->SetText("");
    EXPECT_TRUE(hint->gameObject()->activeSelf());
    std::vector<std::string> changes, ends;
    f->onValueChanged.AddListener(this, [&](std::string v) { changes.push_back(v); });
    f->onEndEdit.AddListener(this, [&](std::string v) { ends.push_back(v); });
    // Each of the two Chinese characters takes 3 bytes in UTF-8. The first fits in 4, the second
    // would need 6, and the text stops there: the shorter letters after it are not used to fill
    // the spare byte.
    f->SetText("魔晶ab");  // cut to whole characters within 4 bytes
    EXPECT_EQ(f->text(), "魔");
    EXPECT_EQ(text->text, "魔");
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    events.Click(f->gameObject());
    EXPECT_TRUE(f->isFocused());
    // Ending the edit reports the text to onEndEdit only; onValueChanged still has its single
    // entry from SetText.
    f->DeactivateInputField();
    EXPECT_THAT(changes, ElementsAre("魔"));
    EXPECT_THAT(ends, ElementsAre("魔"));
}

TEST_F(WidgetsTest, LayoutGroupsPlaceActiveChildrenInSiblingOrder) {
    auto* list = Box(root, "List", {0, 0}, {300, 300})->rectTransform();
    auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    // The four values are left, right, top and bottom. A starts 5 in from the left, with its top
    // at 790 - 20 = 770 and its bottom at 730. B follows after the spacing of 10, from 720 down to
    // 660.
    v->padding = {5, 5, 20, 0};
    auto* a = Box(list, "A", {0, 0}, {100, 40})->rectTransform();
    auto* hidden = Box(list, "Hidden", {0, 0}, {100, 40})->rectTransform();
    auto* b = Box(list, "B", {0, 0}, {100, 60})->rectTransform();
    // An inactive child takes up neither its height nor a spacing, so B follows directly after A.
    hidden->gameObject()->SetActive(false);
    Step(1);
    // The list's top-left corner is at (210, 790).
    EXPECT_EQ(ScreenRectOf(a, canvas), (Rect{215, 730, 100, 40}));
    EXPECT_EQ(ScreenRectOf(b, canvas), (Rect{215, 660, 100, 60}));
    b->SetSiblingIndex(0);
    // Rebuild places the children at once, with no frame needed. B is now first, so its top is at
    // 770 and its bottom at 710.
    v->Rebuild();
    EXPECT_EQ(ScreenRectOf(b, canvas), (Rect{215, 710, 100, 60}));

    auto* grid = Box(root, "Grid", {0, 0}, {300, 300})->rectTransform();
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    g->childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> cells;
    cells.reserve(3);
    for (int i = 0; i < 3; ++i)
        cells.push_back(Box(grid, "Cell" + std::to_string(i), {0, 0}, {1, 1})->rectTransform());
    g->Rebuild();
    // Two columns of 100 leave 100 of the 300 free, half on each side, so the first starts at 210
    // + 50 = 260. The third cell begins a new row at the same left edge, and the boxes' own size
    // of 1 by 1 is replaced by cellSize.
    EXPECT_EQ(ScreenRectOf(cells[0], canvas), (Rect{260, 740, 100, 50}));
    EXPECT_EQ(ScreenRectOf(cells[1], canvas), (Rect{360, 740, 100, 50}));
    EXPECT_EQ(ScreenRectOf(cells[2], canvas), (Rect{260, 690, 100, 50}));

    auto* row = Box(root, "Row", {0, 0}, {300, 100})->rectTransform();
    auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    h->childAlignment = TextAnchor::MiddleRight;
    auto* r1 = Box(row, "R1", {0, 0}, {50, 20})->rectTransform();
    h->Rebuild();
    // The row's right edge is at 510 and its middle at 640, so a child of 50 by 20 starts at (460,
    // 630).
    EXPECT_EQ(ScreenRectOf(r1, canvas), (Rect{460, 630, 50, 20}));
}

TEST_F(WidgetsTest, AContentSizeFitterSizesItsRectangleToTheLayoutGroupsRows) {
    struct Case {
        int rows;
        ContentSizeFitter::FitMode fit;
        float height;
        const char* rule;
    };
    using Fit = ContentSizeFitter::FitMode;
    // Padding is 6 above and 4 below, rows are 70 high and 2 apart. Three rows need 6 + 210 + 4 +
    // 4 = 224. With no rows there is no spacing to count either, so 10 remains.
    const Case cases[] = {
        {3, Fit::PreferredSize, 6 + 3 * 70 + 2 * 2 + 4, "padding, rows and the spacing between them"},
        {0, Fit::PreferredSize, 10, "no rows: the padding alone"},
        {12, Fit::MinSize, 6 + 12 * 70 + 11 * 2 + 4, "min size reads as preferred"},
        {3, Fit::Unconstrained, 500, "unconstrained keeps the size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        // A list pinned at its top, as a scroll view's content is.
        auto* list = Box(root, "List", {0, 0}, {300, 500})->rectTransform();
        // The anchors stretch the list across its parent and hold it at the parent's top edge. A
        // sizeDelta of 0 across therefore means the full width, while the height is its own.
        list->SetAnchors({0, 1}, {1, 1});
        list->SetPivot({0.5f, 1});
        list->SetSizeDelta({0, 500});
        auto* v = list->gameObject()->AddComponent<VerticalLayoutGroup>();
        v->spacing = 2;
        v->padding = {0, 0, 6, 4};
        auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
        fitter->verticalFit = c.fit;
        // Taken before the rows are added, so the later check compares the top edge with where it
        // stood before the fitter changed the height.
        const float top = ScreenRectOf(list, canvas).yMax();
        for (int i = 0; i < c.rows; ++i)
            Box(list, "Row" + std::to_string(i), {0, 0}, {200, 70});
        Step(1);
        const Rect r = ScreenRectOf(list, canvas);
        EXPECT_FLOAT_EQ(r.height, c.height);
        EXPECT_FLOAT_EQ(r.width, root->rect().width) << "the stretched width is left alone";
        EXPECT_FLOAT_EQ(r.yMax(), top) << "it grows downwards from its pivot";
        // Without rows there is no last child to ask for; GetChild would be given -1.
        if (c.rows > 0) {
            const auto* row = dynamic_cast<RectTransform*>(list->GetChild(c.rows - 1));
            ASSERT_NE(row, nullptr);
            const Rect last = ScreenRectOf(row, canvas);
            // Each row takes 72 with its spacing, except that the last has none after it, hence
            // the + 2. With three rows the last one ends 6 + 216 - 2 = 220 below the top, and the
            // bottom padding of 4 completes the 224.
            EXPECT_FLOAT_EQ(last.yMin(), top - 6 - static_cast<float>(c.rows) * 72 + 2);
        }
        // Removed at once, because the next case builds its own list under the same root without a
        // frame in between.
        Object::DestroyImmediate(list->gameObject());
    }
    // The template form.
    nlohmann::json t = {
        {"name", "Content"},
        {"transform", {{"kind", "RectTransform"}}},
        {"components",
         {{{"type", "UI.VerticalLayoutGroup"}},
          {{"type", "UI.ContentSizeFitter"}, {"fields", {{"horizontalFit", 0}, {"verticalFit", 2}}}}}}};
    auto prefab = ParsePrefab(t.dump(), "fitter");
    ASSERT_NE(prefab, nullptr);
    GameObject* built = Instantiate(*prefab, root);
    ASSERT_NE(built, nullptr);
    auto* f = built->GetComponent<ContentSizeFitter>();
    ASSERT_NE(f, nullptr);
    // Templates store the fit modes as numbers: 0 must stay Unconstrained and 2 PreferredSize, or
    // existing templates would change their meaning.
    EXPECT_EQ(f->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(f->horizontalFit, ContentSizeFitter::FitMode::Unconstrained);
}

TEST_F(WidgetsTest, WidgetTweensFadeAndEndWithTheirWidget) {
    auto* img = Box(root, "Flash", {0, 0}, {10, 10});
    tween::Fade(img, 0, 1.0f).SetEase(Ease::Linear);
    // A frame of no length comes first, so the half second after it is all the time that passes
    // for the fade. With linear easing the alpha is then halfway from 1 to 0.
    Step(1, 0);
    Step(1, 0.5);
    EXPECT_FLOAT_EQ(img->color.a, 0.5f);
    auto* rt = img->rectTransform();
    int done = 0;
    tween::AnchorPos(rt, {100, 0}, 1.0f).OnComplete([&] { ++done; });
    // Both tweens are unfinished here: the fade has half a second left and the move has just been
    // made. Two seconds would be enough to complete them, so a count of 0 with done still 0 shows
    // that they were dropped with the widget and not completed.
    Object::Destroy(img->gameObject());
    StepSeconds(2);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tween::Count(), 0);
}

}  // namespace
