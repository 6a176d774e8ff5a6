// Resources by path, templates with internal references, copies of live objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::LogType;

// One element of Widget::steps, a plain struct that the registry fills field by field under the
// name Tests.Step.
struct ActionStep {
    std::string name;
    float speed = 1;
};

class IconAsset : public engine::Asset {
public:
    engine::Vector2 size;
};

// A data asset whose registered base sits behind another base with data.
struct Padding {
    // With a vtable and data of its own, this base takes up the front of PaddedIcon on the usual
    // layouts, so the IconAsset part does not start at the object's address. A pointer passed on
    // without the proper base conversion would reach size in the wrong place.
    virtual ~Padding() = default;
    // The sevens act as a tripwire: a size written at the wrong offset could land here, and the
    // test's check for 7 would fail.
    int words[4] = {7, 7, 7, 7};
};
// Padding must stay the first base. With IconAsset in front the two addresses would usually
// coincide, and a missing conversion would go unnoticed.
class PaddedIcon : public Padding, public IconAsset {
public:
    int extra = 0;
};

// Data assets that refer to each other (tests/assets/Links).
class LinkAsset : public engine::Asset {
public:
    // A list, so that chains, rings and diamonds can be built from one type. A link that would
    // close a ring is left empty by the load.
    std::vector<Handle<LinkAsset>> links;
};

class Label : public engine::Component {
public:
    std::string text;
};

// Mixes plain values, a colour, references, a data asset and lists, so that one template exercises
// them together. awakeCount and labelSetAtAwake are not registered as fields: they are written by
// Awake and serve the checks alone.
class Widget : public engine::Component {
public:
    std::string title;
    int count = 0;
    engine::Color tint;
    Handle<Label> label;
    Handle<GameObject> body;
    // Must point at the widget that holds it, so a copy whose self still names the original gives
    // a missed remap away.
    Handle<Widget> self;
    Handle<IconAsset> icon;
    // Filled by the copy test with an object that is not part of the copied tree; such a reference
    // must come through the copy unchanged.
    Handle<GameObject> outside;
    std::vector<engine::Vector3> offsets;
    std::vector<ActionStep> steps;
    int awakeCount = 0;
    bool labelSetAtAwake = false;

protected:
    // Notes whether label was already set, because a test gets the widget back only after this
    // hook has run and could not tell the order by then.
    void Awake() override {
        ++awakeCount;
        labelSetAtAwake = static_cast<bool>(label);
    }
};

// Template and asset files use these names for their types and fields, so renaming one here breaks
// the JSON that mentions it. PaddedIcon names IconAsset as its base, which lets a file set size on
// it next to its own extra.
ENGINE_REGISTRATION(ResourcesTestTypes) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<ActionStep>("Tests.Step").Field("name", &ActionStep::name).Field("speed", &ActionStep::speed);
    r.AssetType<IconAsset>("Tests.IconAsset").Field("size", &IconAsset::size);
    r.AssetType<PaddedIcon>("Tests.PaddedIcon").Base<IconAsset>().Field("extra", &PaddedIcon::extra);
    r.AssetType<LinkAsset>("Tests.LinkAsset").Field("links", &LinkAsset::links);
    r.Component<Label>("Tests.Label").Field("text", &Label::text);
    r.Component<Widget>("Tests.Widget")
        .Field("title", &Widget::title)
        .Field("count", &Widget::count)
        .Field("tint", &Widget::tint)
        .Field("label", &Widget::label)
        .Field("body", &Widget::body)
        .Field("self", &Widget::self)
        .Field("icon", &Widget::icon)
        .Field("outside", &Widget::outside)
        .Field("offsets", &Widget::offsets)
        .Field("steps", &Widget::steps);
}

// A list of records with references inside a record field, as the miners' scripts hold their targets.
struct RouteStop {
    std::string name;
    // The reference lies in a record, in a list, in another record, so the code that resolves or
    // remaps references has to descend through all of them.
    Handle<engine::Transform> at;
};
// Wraps the list, so that Walker's registered field is a record and not the list itself.
struct Route {
    std::vector<RouteStop> stops;
};
class Walker : public engine::Component {
public:
    Route route;
};

ENGINE_REGISTRATION(ResourcesTestRoutes) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<RouteStop>("Tests.RouteStop").Field("name", &RouteStop::name).Field("at", &RouteStop::at);
    r.Record<Route>("Tests.Route").Field("stops", &Route::stops);
    r.Component<Walker>("Tests.Walker").Field("route", &Walker::route);
}

class ResourcesTest : public testing_support::EngineTest {};

TEST_F(ResourcesTest, TemplateBuildsTheTreeWithItsInternalReferences) {
    auto* prefab = engine::Resources::Load<engine::Prefab>("Templates/Panel");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = engine::Instantiate(*prefab);
    ASSERT_NE(go, nullptr);
    // The root gets the (Clone) suffix, while the children keep their plain names and can be found
    // by them.
    EXPECT_EQ(go->name(), "Panel(Clone)");
    EXPECT_EQ(go->layer(), 5);
    auto* w = go->GetComponent<Widget>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title, "Shop");
    EXPECT_EQ(w->count, 3);
    EXPECT_FLOAT_EQ(w->tint.r, 1.0f);
    // The expected alpha is a byte value of 128 out of 255, about 0.502, hence the tolerance.
    EXPECT_NEAR(w->tint.a, 128 / 255.0f, 1e-6);
    // Find has to reach this node although its object is inactive, as the next check shows.
    auto* label = go->transform()->Find("Body/Label")->gameObject();
    EXPECT_FALSE(label->activeSelf());
    // Compared by address: the reference must lead to the component in this very tree, not to one
    // with equal content.
    EXPECT_EQ(w->label.get(), label->GetComponent<Label>());
    EXPECT_EQ(w->label->text, "hello");
    EXPECT_EQ(w->body.get(), go->transform()->Find("Body")->gameObject());
    EXPECT_EQ(w->self.get(), w);
    ASSERT_TRUE(w->icon);
    EXPECT_EQ(w->icon->size, (engine::Vector2{64, 64}));
    EXPECT_EQ(w->icon->path(), "Data/GoldIcon");
    EXPECT_EQ(w->offsets, (std::vector<engine::Vector3>{{1, 2, 0}, {3, 4, 5}}));
    ASSERT_EQ(w->steps.size(), 2u);
    EXPECT_EQ(w->steps[0].name, "walk");
    EXPECT_FLOAT_EQ(w->steps[0].speed, 1.5f);
    EXPECT_FLOAT_EQ(w->steps[1].speed, 1.0f);
    // Fields are in place before the creation hook runs.
    EXPECT_EQ(w->awakeCount, 1);
    EXPECT_TRUE(w->labelSetAtAwake);
    EXPECT_NEAR(go->transform()->Find("Body")->localPosition().y, -2.0f, 1e-6);
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

TEST_F(ResourcesTest, CopyPointsInternalReferencesIntoTheCopyAndKeepsOutsideOnes) {
    auto* prefab = engine::Resources::Load<engine::Prefab>("Templates/Panel");
    GameObject* original = engine::Instantiate(*prefab);
    auto* outside = GameObject::Create("outside");
    auto* w = original->GetComponent<Widget>();
    // These changes are made after the template was built, so the copy can only get them from the
    // live object; building the prefab a second time would lose them.
    w->outside = outside;
    w->title = "changed";
    original->transform()->SetPosition({3, 4, 0});

    GameObject* copy = engine::Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    auto* cw = copy->GetComponent<Widget>();
    ASSERT_NE(cw, nullptr);
    EXPECT_NE(cw, w);
    EXPECT_EQ(cw->title, "changed");
    EXPECT_EQ(cw->self.get(), cw);
    EXPECT_EQ(cw->label.get(), copy->transform()->Find("Body/Label")->gameObject()->GetComponent<Label>());
    EXPECT_NE(cw->label.get(), w->label.get());
    EXPECT_EQ(cw->outside.get(), outside);
    // Data assets are shared: the copy refers to the same icon object and gets no clone of it.
    EXPECT_EQ(cw->icon.get(), w->icon.get());
    EXPECT_EQ(copy->transform()->position(), (engine::Vector3{3, 4, 0}));
    EXPECT_FALSE(copy->transform()->Find("Body/Label")->gameObject()->activeSelf());

    // A copy of a component comes back as the matching component of the copied object.
    auto* labelCopy = engine::Instantiate(*w->label.get(), original->transform());
    ASSERT_NE(labelCopy, nullptr);
    EXPECT_EQ(labelCopy->text, "hello");
    // The second argument becomes the parent of the copied object. The source label hangs under
    // Body, so landing directly under the panel shows that the argument was used.
    EXPECT_EQ(labelCopy->gameObject()->parent(), original);
}

TEST_F(ResourcesTest, TransformsInAListOfRecordsPointAtTheNodesOfEachCopy) {
    // The ref paths are read from Shaft, which is both the root and the owner of the component, so
    // Points/Face names its grandchild.
    const auto node = engine::TemplateNode::Parse(nlohmann::json::parse(R"({
        "name": "Shaft",
        "components": [{"type": "Tests.Walker", "fields": {"route": {"stops": [
            {"name": "face", "at": {"ref": "Points/Face"}},
            {"name": "cart", "at": {"ref": "Points/Cart"}}]}}}],
        "children": [{"name": "Points", "children": [
            {"name": "Face", "transform": {"position": [1.6, 0, 0]}},
            {"name": "Cart", "transform": {"position": [-1.6, 0, 0]}}]}]
    })"),
                                                  "Tests/Shaft");
    // Each stop must name a node of its own tree.
    auto expectOwnNodes = [](GameObject* root) {
        const auto& stops = root->GetComponent<Walker>()->route.stops;
        // A failed ASSERT leaves this lambda and not the test, which then carries on; here it
        // keeps the indexing below within the list.
        ASSERT_EQ(stops.size(), 2u);
        EXPECT_EQ(stops[0].at.get(), root->transform()->Find("Points/Face"));
        EXPECT_EQ(stops[1].at.get(), root->transform()->Find("Points/Cart"));
    };
    GameObject* first = engine::Instantiate(node, "Tests/Shaft");
    // Both trees come from one parsed node. If resolving references altered the node itself, the
    // second tree would point into the first.
    GameObject* second = engine::Instantiate(node, "Tests/Shaft");
    expectOwnNodes(first);
    expectOwnNodes(second);

    // A copy of a live object, with a stop that points outside the tree (it keeps pointing there).
    auto* outside = GameObject::Create("Elsewhere");
    first->GetComponent<Walker>()->route.stops.push_back({"away", outside->transform()});
    // The live object now has three stops while the node lists two, so the copy must be taken from
    // the object. Its first two stops are remapped into the new tree and the third is kept.
    GameObject* copy = engine::Instantiate(*first);
    const auto& stops = copy->GetComponent<Walker>()->route.stops;
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_EQ(stops[0].at.get(), copy->transform()->Find("Points/Face"));
    EXPECT_EQ(stops[1].at.get(), copy->transform()->Find("Points/Cart"));
    EXPECT_EQ(stops[2].at.get(), outside->transform());
    EXPECT_EQ(stops[0].name, "face");
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

TEST_F(ResourcesTest, UnknownTypesAndBadFieldsAreNamedAndTheObjectIsStillBuilt) {
    auto* prefab = engine::Resources::Load<engine::Prefab>("Templates/Broken");
    ASSERT_NE(prefab, nullptr);
    GameObject* go = engine::Instantiate(*prefab);
    ASSERT_NE(go, nullptr);
    EXPECT_NE(go->transform()->Find("Kept"), nullptr);
    // The component is kept even though its text field is reported as bad; the rest of the object
    // is built as usual.
    ASSERT_NE(go->GetComponent<Label>(), nullptr);
    EXPECT_TRUE(log().Contains(
        LogType::Error, "Template 'Templates/Broken': unknown component type 'Tests.NoSuchComponent'"));
    EXPECT_TRUE(log().Contains(LogType::Error, "field 'text' of Tests.Label"));
    EXPECT_TRUE(log().Contains(LogType::Error, "unknown field 'colour'"));
}

TEST_F(ResourcesTest, ADataAssetsBaseFieldsAreReachedBehindAnotherBase) {
    // Asked for by its base type, so the load has to hand back the IconAsset part of the object.
    // The dynamic_cast below then finds its way to the whole.
    auto* icon = engine::Resources::Load<IconAsset>("Data/PaddedIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size, (engine::Vector2{3, 4}));
    auto* padded = dynamic_cast<PaddedIcon*>(icon);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(padded->extra, 5);
    EXPECT_TRUE(
        std::all_of(std::begin(padded->words), std::end(padded->words), [](int w) { return w == 7; }));
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

TEST_F(ResourcesTest, DataAssetsReferringToEachOtherLoadAndACycleIsNamed) {
    struct Case {
        const char* what;
        const char* start;
        const char* cycle;  // the error's chain; empty: no error
        // Each asset reached and the paths it links to ("" for an empty reference).
        std::map<std::string, std::vector<std::string>> links;
    };
    // Take PairA: loading it starts PairB, whose link leads back to PairA while that is still
    // loading. That link is left empty, and the chain from PairA back to PairA is logged. In the
    // diamond Bottom is met twice as well, but the second time it is not part of the chain being
    // loaded, so nothing is reported.
    const Case cases[] = {
        {"an asset that refers to itself",
         "Links/Self",
         R"("Links/Self" -> "Links/Self")",
         {{"Links/Self", {""}}}},
        {"two assets",
         "Links/PairA",
         R"("Links/PairA" -> "Links/PairB" -> "Links/PairA")",
         {{"Links/PairA", {"Links/PairB"}}, {"Links/PairB", {""}}}},
        {"three assets",
         "Links/TrioA",
         R"("Links/TrioA" -> "Links/TrioB" -> "Links/TrioC" -> "Links/TrioA")",
         {{"Links/TrioA", {"Links/TrioB"}}, {"Links/TrioB", {"Links/TrioC"}}, {"Links/TrioC", {""}}}},
        {"a diamond is no cycle",
         "Links/Top",
         "",
         {{"Links/Top", {"Links/Left", "Links/Right"}},
          {"Links/Left", {"Links/Bottom"}},
          {"Links/Right", {"Links/Bottom"}},
          {"Links/Bottom", {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        ASSERT_NE(engine::Resources::Load<LinkAsset>(c.start), nullptr);
        if (*c.cycle) {
            // One error for the whole ring, not one for each asset in it.
            EXPECT_EQ(log().Count(LogType::Error), 1);
            EXPECT_TRUE(log().Contains(LogType::Error, std::string("Data asset cycle: ") + c.cycle));
        } else {
            EXPECT_EQ(log().Count(LogType::Error), 0);
        }
        for (const auto& [path, expected] : c.links) {
            // Loaded again after the errors were counted. An asset from a ring must come back as
            // it was left, with the closing link still empty.
            auto* asset = engine::Resources::Load<LinkAsset>(path);
            ASSERT_NE(asset, nullptr) << path;
            std::vector<std::string> held;
            for (const auto& link : asset->links)
                held.push_back(link ? link->path() : "");
            EXPECT_EQ(held, expected) << path;
        }
    }
    // Both paths of the diamond reach one loaded asset.
    EXPECT_EQ(engine::Resources::Load<LinkAsset>("Links/Left")->links.at(0).get(),
              engine::Resources::Load<LinkAsset>("Links/Right")->links.at(0).get());
}

TEST_F(ResourcesTest, ATemplateNestedTooDeepIsRefusedWithAClearError) {
    // Objects nested `levels` deep; the innermost carries a label whose text is `field`.
    auto chain = [](int levels, const std::string& field) {
        std::string text;
        // One round opens an object and its children array, and the loop after the leaf closes
        // both. For one level the result is a node n with leaf as its child. Plain loops mean that
        // a depth of 100,000 costs this helper no call stack.
        for (int i = 0; i < levels; ++i)
            text += R"({"name": "n", "children": [)";
        // The field is pasted in as raw JSON, so a text value must bring its own quotes. That also
        // lets a case put an array where a string belongs.
        text +=
            R"({"name": "leaf", "components": [{"type": "Tests.Label", "fields": {"text": )" + field + "}}]}";
        for (int i = 0; i < levels; ++i)
            text += "]}";
        return text;
    };
    // The brackets balance, so this is well-formed JSON and the refusal has to come from its
    // depth.
    const std::string deepValue = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* what;
        std::string text;
        bool builds;
    };
    const Case cases[] = {
        {"objects nested 100,000 deep", chain(100000, R"("a")"), false},
        {"a field value nested 100,000 deep", chain(0, deepValue), false},
        {"objects nested 50 deep", chain(50, R"("a")"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        auto prefab = engine::ParsePrefab(c.text, "Templates/Deep");
        if (!c.builds) {
            EXPECT_EQ(prefab, nullptr);
            // The match ends just before the limit, so the limit can change without touching this
            // test.
            EXPECT_TRUE(log().Contains(LogType::Error,
                                       "Template 'Templates/Deep' cannot be read: it is nested "
                                       "deeper than"));
            continue;
        }
        ASSERT_NE(prefab, nullptr);
        GameObject* go = engine::Instantiate(*prefab);
        ASSERT_NE(go, nullptr);
        // The path holds 50 names joined by slashes, the first being the root's. Find starts below
        // the root, so substr(2) drops the leading name and its slash, which leaves 49 levels and
        // then the leaf.
        std::string path = "n";
        for (int i = 1; i < 50; ++i)
            path += "/n";
        engine::Transform* leaf = go->transform()->Find(path.substr(2) + "/leaf");
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->gameObject()->GetComponent<Label>()->text, "a");
        EXPECT_EQ(log().Count(LogType::Error), 0);
    }
}

TEST_F(ResourcesTest, MissingResourcesAnswerNullAndUnsafePathsAreRefused) {
    EXPECT_EQ(engine::Resources::Load<engine::Prefab>("Templates/Nothing"), nullptr);
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Nothing/Here"), nullptr);
    EXPECT_EQ(log().Count(LogType::Error), 0);  // what to say is the caller's
    // A parent step at the start or in the middle, an absolute path, a backslash and an empty
    // path. Unlike a missing resource, these are logged as errors by the loader itself.
    for (const char* bad : {"../secret", "/etc/passwd", "a/../../b", "a\\b", ""}) {
        SCOPED_TRACE(bad);
        // Without this a refusal logged for the previous path could stand in for the current one.
        log().Clear();
        EXPECT_EQ(engine::Resources::Load<engine::TextAsset>(bad), nullptr);
        EXPECT_TRUE(log().Contains(LogType::Error, "refused"));
    }
    EXPECT_TRUE(engine::Resources::IsSafePath("Effect/UiEffect/P_Effect_GoldBlast_03"));
    // The two dots here begin a name and are no parent step, so the check must compare whole path
    // segments and not just search for dots.
    EXPECT_TRUE(engine::Resources::IsSafePath("a/..b/c"));
}

TEST_F(ResourcesTest, OverlayWinsOverAssetsWhichWinOverGeneratedAndLoadsAreObserved) {
    testing_support::TempDir assets, overlay, generated;
    // The list holds pointers, because a braced list of the folders themselves would copy them.
    for (const auto* dir : {&assets, &overlay, &generated})
        std::filesystem::create_directories(dir->path() / "Configs");
    // A lies in three folders, B in two and C in one, so the text read back tells which folder
    // won.
    std::ofstream(assets.path() / "Configs/A.bytes") << "base";
    std::ofstream(assets.path() / "Configs/B.bytes") << "only base";
    std::ofstream(overlay.path() / "Configs/A.bytes") << "overlay";
    std::ofstream(generated.path() / "Configs/A.bytes") << "generated";
    std::ofstream(generated.path() / "Configs/B.bytes") << "generated";
    std::ofstream(generated.path() / "Configs/C.bytes") << "only generated";
    options_.assets = assets.path();
    options_.overlay = overlay.path();
    options_.generated = generated.path();
    // The folders in options_ take effect on a restart, so it must follow the assignments and come
    // before the loads.
    Restart();
    std::vector<std::string> seen;
    engine::Resources::Get().SetLoadObserver(
        [&](std::string_view p, std::string_view) { seen.emplace_back(p); });
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Configs/A")->text(), "overlay");
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Configs/B")->text(), "only base");
    EXPECT_EQ(engine::Resources::Load<engine::TextAsset>("Configs/C")->text(), "only generated");
    // One entry per load, with the path as it was asked for: the folders searched on the way are
    // not reported.
    EXPECT_EQ(seen, (std::vector<std::string>{"Configs/A", "Configs/B", "Configs/C"}));
}

TEST_F(ResourcesTest, ScenesLoadAdditivelyAndObjectsCanOutliveASingleLoad) {
    // Registering creates nothing yet; the callback fills the scene when it is loaded.
    engine::SceneManager::RegisterScene("World", [](engine::Scene&) { GameObject::Create("worldRoot"); });
    engine::SceneManager::RegisterScene("Other", [](engine::Scene&) { GameObject::Create("otherRoot"); });
    engine::SceneManager::LoadSceneNow("Boot");
    auto* keeper = GameObject::Create("keeper");
    // Marked before the single load further down, which destroys bootObject but must spare this
    // one.
    engine::SceneManager::DontDestroyOnLoad(keeper);
    GameObject::Create("bootObject");

    engine::SceneManager::LoadScene("World", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(engine::SceneManager::IsLoaded("World"));  // requested counts as loaded: no second load
    engine::SceneManager::LoadScene("World", engine::LoadSceneMode::Additive);
    EXPECT_EQ(GameObject::Find("worldRoot"), nullptr);  // carried out at the end of the frame
    Step();
    EXPECT_NE(GameObject::Find("worldRoot"), nullptr);
    EXPECT_NE(GameObject::Find("bootObject"), nullptr);
    // An additive load adds its objects and leaves the active scene as it was.
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Boot");
    // One root although the scene was requested twice: a second load would have added another
    // worldRoot.
    EXPECT_EQ(engine::SceneManager::GetSceneByName("World")->roots().size(), 1u);

    // A single load that is carried out on the spot, without waiting for Step, so its effect can
    // be checked right away.
    engine::SceneManager::LoadSceneNow("Other");
    EXPECT_EQ(GameObject::Find("worldRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("bootObject"), nullptr);
    EXPECT_NE(GameObject::Find("keeper"), nullptr);
    EXPECT_NE(GameObject::Find("otherRoot"), nullptr);
    EXPECT_EQ(engine::SceneManager::LoadSceneNow("NoSuchScene"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "NoSuchScene"));
}

}  // namespace
