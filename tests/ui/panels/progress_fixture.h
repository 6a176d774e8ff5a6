// Panels on the real templates and the real data set, with some tables replaced by rows of the test's own:
// the runtime restarts over an overlay of the shared test assets plus those tables.
#pragma once

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/event_system.h"
#include "tests/support/table_files.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_fixture.h"

namespace testing_support {

// A show of a panel that later work builds (type "ProgressTests.<name>"), with its argument when that is
// a list of ints.
struct ProgressShow {
    std::string name;
    int layer = 0;
    bool masked = false;
    std::vector<int> arg;
};
inline std::vector<ProgressShow>& ProgressShows() {
    static std::vector<ProgressShow> shows;
    return shows;
}

template <const char* kName>
class ArgRecorder : public Vessmark::BaseUI {
public:
    void OnShow(const std::any& arg) override {
        Vessmark::BaseUI::OnShow(arg);
        Vessmark::UIManager* m = Vessmark::UIManager::Instance();
        const auto masked = m->MaskedPanels();
        const auto* ints = std::any_cast<std::vector<int>>(&arg);
        ProgressShows().push_back({kName, m->FindUILayerInfo(this),
                                   std::find(masked.begin(), masked.end(), this) != masked.end(),
                                   ints ? *ints : std::vector<int>{}});
    }
};

class ProgressTest : public UiTest {
protected:
    ProgressTest() { ProgressShows().clear(); }

    // Restarts with `tables` (type -> rows) over the shared test assets, and a template of type
    // "ProgressTests.<name>" for each recorded panel; the save store stays.
    void UseTables(const std::map<std::string, nlohmann::json>& tables,
                   const std::vector<std::string>& recorded = {}) {
        namespace fs = std::filesystem;
        const fs::path root = overlay_.path();
        fs::remove_all(root);
        fs::create_directories(root / "Configs");
        fs::create_directories(root / "UI");
        for (const auto& entry : fs::directory_iterator(TestAssetsDir())) {
            const auto name = entry.path().filename();
            if (name != "Configs" && name != "UI") fs::create_directory_symlink(entry.path(), root / name);
        }
        for (const char* folder : {"Configs", "UI"}) {
            for (const auto& entry : fs::directory_iterator(TestAssetsDir() / folder)) {
                const fs::path to = root / folder / entry.path().filename();
                if (std::find(recorded.begin(), recorded.end(), entry.path().stem().string()) !=
                    recorded.end())
                    continue;
                if (entry.is_directory()) {
                    fs::create_directory_symlink(entry.path(), to);
                } else {
                    fs::create_symlink(entry.path(), to);
                }
            }
        }
        for (const std::string& name : recorded) {
            std::ofstream(root / "UI" / (name + ".json"))
                << R"({"name": ")" << name
                << R"(", "transform": {"kind": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]}, )"
                << R"("components": [{"type": "ProgressTests.)" << name << R"("}]})";
        }
        TableFiles files(root);
        for (const auto& [type, rows] : tables)
            files.Put(type, rows);
        options_.overlay = root;
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        Vessmark::Log::ResetForTests();
        player().SetKvsSetting("adult.kvs");
        player().SetRole(game::Role::Adult);
    }

    // The overlay the last UseTables laid over the assets (a test may add files before they are loaded).
    const std::filesystem::path& overlayDir() const { return overlay_.path(); }

    // A click on the object through the hit test; false when something else took it.
    static bool ClickOn(const engine::Component* c) {
        if (!c) return false;
        engine::GameObject* target = c->gameObject();
        return engine::EventSystem::Get().Click(target) == target;
    }
    static bool Shows(const engine::GameObject* go) { return go && go->activeInHierarchy(); }
    static bool Shows(const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }

private:
    TempDir overlay_{"minecastle-progress-overlay"};
};

}  // namespace testing_support
