// Every panel of the game built once and hidden, as after a long session in which each was opened: the
// frame benchmarks measure what a hidden panel still costs a frame (its observers, its after-update
// hooks). The panels are the templates under the assets' "UI/" folder; the head-up display, the loading
// panel and the toast are left as the caller has them.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/resources.h"
#include "foundation/framework/base_ui.h"
#include "world/run/panels.h"

namespace bench {

inline std::vector<std::string> EveryPanelName() {
    std::vector<std::string> names;
    const std::filesystem::path folder = engine::Resources::Get().assetsDir() / "UI";
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().stem().string();
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        if (name == "HUDPanel" || name == "LoadingPanel" || name == "Toast") continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Builds each panel (without its show, so none needs its argument) and hides it; the number built.
inline int BuildEveryPanelHidden() {
    int built = 0;
    for (const std::string& name : EveryPanelName()) {
        if (Vessmark::BaseUI* panel = game::Panels::Create(name, 4)) {
            panel->Hide();
            ++built;
        }
    }
    return built;
}

}  // namespace bench
