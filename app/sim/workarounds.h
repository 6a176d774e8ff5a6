// Two stand-ins for what the interface will do, each in this one place, each to be removed by the issue
// that brings the real thing.
//
// The prologue: the story prologue's timelines are not there yet, so a fresh player would wait in it for
// ever. When the data folder held no "adult.kvs" before start-up, "key_story" = 1 is written through the
// save store once the boot scene has chosen the file, as a finished prologue leaves it; an existing save is
// never changed.
//
// The start of play: the loading panel and the head-up display are not there yet, and showing the display
// is what sends `GameStart`. While the resources hold no "UI/HUDPanel" template, `GameStart` is sent once,
// 5 s of game time after the world scene loaded (what the loading panel's fill and the display's show would
// do). With the template there it does nothing: the display sends it.
#pragma once

#include <filesystem>

#include "engine/core/delegate.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace game::sim {

struct PrologueWorkaround {
    // Whether the folder holds a save (read before start-up).
    static bool SaveExists(const std::filesystem::path& dataDir);
    // After the boot scene chose the file; answers whether "key_story" was written.
    static bool Apply(bool saveExistedBeforeStart);
};

class StartOfPlayWorkaround {
public:
    static constexpr double kDelaySeconds = 5;
    static constexpr const char* kDisplayTemplate = "UI/HUDPanel";

    explicit StartOfPlayWorkaround(engine::Runtime& runtime, std::string worldScene = "World");
    ~StartOfPlayWorkaround();
    StartOfPlayWorkaround(const StartOfPlayWorkaround&) = delete;
    StartOfPlayWorkaround& operator=(const StartOfPlayWorkaround&) = delete;

    bool sent() const { return sent_; }
    // The game time the world scene loaded at (negative: not yet).
    double loadedAt() const { return loadedAt_; }

private:
    void OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode mode);
    void Tick();

    engine::Runtime& runtime_;
    std::string worldScene_;
    engine::Delegate<engine::Scene*, engine::LoadSceneMode> onLoaded_;
    int hook_ = 0;
    double loadedAt_ = -1;
    bool done_ = false;
    bool sent_ = false;
};

}  // namespace game::sim
