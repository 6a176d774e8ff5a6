/*
 * Checks the order in which world sprites are drawn and where the list of sorting layers comes
 * from. The first test sets the list in code, creates sprites and compares the names taken from
 * CollectWorldSprites. The second writes a settings file into an overlay folder, restarts the
 * engine on it and reads the list back. Layer names are resolved through the list held by
 * SortingLayer, so that list must be in place before the draw order is read.
 */
#include "engine/render/sorting_layer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::GameObject;
using engine::SortingLayer;
using engine::SpriteRenderer;

class SortingLayerTest : public testing_support::EngineTest {
protected:
    SpriteRenderer* Sprite(const std::string& name, const std::string& layer, int order) {
        auto* s = GameObject::Create(name)->AddComponent<SpriteRenderer>();
        s->sortingLayerName = layer;
        s->sortingOrder = order;
        return s;
    }
    // Returns names and not pointers, so a failed comparison shows at once which sprite is out of
    // place.
    static std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (SpriteRenderer* s : engine::CollectWorldSprites())
            out.push_back(s->gameObject()->name());
        return out;
    }
};

TEST_F(SortingLayerTest, WorldSpritesDrawByLayerThenOrderThenCreation) {
    SortingLayer::SetLayers({"Background", "Default", "Units", "Effects"});
    Sprite("effect", "Effects", -10);
    Sprite("unit high", "Units", 5);
    Sprite("unit low", "Units", -5);
    Sprite("ground", "Background", 100);
    Sprite("plain", "Default", 0);
    Sprite("unknown layer", "NoSuchLayer", 1);  // draws on Default
    Sprite("unit tie a", "Units", 5);
    Sprite("hidden", "Effects", 0)->SetEnabled(false);
    Sprite("inactive", "Effects", 0)->gameObject()->SetActive(false);
    // The layer outranks the order: ground has order 100 yet comes first, and effect has -10 yet
    // comes last. Within Units, -5 precedes 5, and the two sprites at 5 keep the order they were
    // created in. The disabled sprite and the inactive one are left out.
    const std::vector<std::string> expected = {"ground",    "plain",      "unknown layer", "unit low",
                                               "unit high", "unit tie a", "effect"};
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(SortingLayerTest, TheListComesFromItsResourceWithDefaultAlwaysThere) {
    struct Case {
        const char* what;
        const char* file;  // null: no resource
        std::vector<std::string> layers;
        bool error;
    };
    const std::vector<Case> cases = {
        {"no resource", nullptr, {"Default"}, false},
        {"a list with Default",
         R"({"type": "SortingLayerSettings", "fields": {"layers": [{"name": "Back", "id": 7}, {"name": "Default", "id": 3}, {"name": "Front", "id": 2}]}})",
         {"Back", "Default", "Front"},
         false},
        {"a list without it",
         R"({"type": "SortingLayerSettings", "fields": {"layers": [{"name": "Units", "id": 1}, {"name": "Effects", "id": 2}]}})",
         {"Default", "Units", "Effects"},
         false},
        {"another asset type", R"({"type": "NoSuchSettings", "fields": {}})", {"Default"}, true},
        {"not JSON", "layers", {"Default"}, true},
    };
    // Assets of their own, without the game's list.
    testing_support::TempDir assets;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempDir overlay;
        if (c.file) {
            std::filesystem::create_directories(overlay.path() / "Settings");
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the restart.
            std::ofstream(overlay.path() / "Settings" / "SortingLayers.asset.json") << c.file;
        }
        options_.assets = assets.path();
        options_.overlay = overlay.path();
        Restart();
        // Cleared after the restart, yet the bad files must still log an error below, so the list
        // has to be read on first use and not during start-up.
        log().Clear();
        EXPECT_EQ(SortingLayer::layers(), c.layers);
        EXPECT_EQ(log().Count(engine::LogType::Error) > 0, c.error);
        // A layer's value is its position in the list, not its id: with Back, Default, Front it is
        // 1, although that file gives Default the id 3.
        EXPECT_EQ(
            SortingLayer::GetLayerValueFromName("Default"),
            static_cast<int>(std::find(c.layers.begin(), c.layers.end(), "Default") - c.layers.begin()));
        EXPECT_EQ(SortingLayer::GetLayerValueFromName("NoSuchLayer"),
                  SortingLayer::GetLayerValueFromName("Default"));
        // Default's id is 0 whatever the file gives it.
        EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
        EXPECT_EQ(SortingLayer::IDToName(0), "Default");
    }
}

}  // namespace
