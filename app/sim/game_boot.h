// The one boot of the game, shared by `minecastle sim`, the window, the screenshot and the integration
// tests: the data folder, the clock, the seeds, the adverts and the first scene.
//
// Start, in this order:
//   1. `save` (when set) must exist, else the boot fails with status 2 naming it, before any folder is made.
//   2. The data folder: `dataDir`; else a new temporary folder (printed) with `temporaryDataDir`; else the
//      user's folder. `save` is copied in as "adult.kvs" (replacing one there).
//   3. The runtime: seeded with `seed` (the engine's random source), a simulated wall clock from `start`
//      that follows the frames (none: the real clock), the debug command service as asked.
//   4. A data folder that cannot be written is named once on stderr (`canSave()` false); with
//      `requireWritableFolder` the boot stops there.
//   5. The mouse plays a finger; the simulated advert manager is seeded with the same seed and runs in
//      lockstep with the frames when asked (so a seed repeats), else on its own thread.
//   6. The root table record is read (without it nothing can be played: status 1 with its message).
//   7. The first scene is loaded. A fresh folder's save starts as a new player's: the prologue plays when
//      play begins.
// After the boot, `saveMovedAside()` names where the save store put a file it could not read (it starts
// from the defaults then).
//
//   game::sim::BootOptions o;
//   o.temporaryDataDir = true;
//   o.start = game::sim::kDefaultStart;
//   o.seed = 7;
//   auto boot = game::sim::GameBoot::Start(o, &error);
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"

namespace game::sim {

// The simulated wall clock's default start: a Monday morning.
inline constexpr engine::LocalDateTime kDefaultStart{2027, 1, 4, 9, 0, 0, 0};

// "2027-01-04 09:00:00" (or with a "T" between date and time) as a local date and time; nothing when the
// text is not one or names a day the calendar lacks.
std::optional<engine::LocalDateTime> ParseStartTime(std::string_view text);

struct BootOptions {
    std::filesystem::path dataDir;
    bool temporaryDataDir = false;
    std::filesystem::path save;
    std::optional<engine::LocalDateTime> start;
    // None: a random seed (the window, the real-time headless run).
    std::optional<uint32_t> seed;
    bool lockstepAdverts = false;
    bool debugCommandService = true;
    // A data folder that cannot be written stops the boot there (status 1, the folder already named).
    bool requireWritableFolder = false;
    std::string firstScene = "Boot";
    // Tests lay their own resources over the game's.
    std::filesystem::path overlay;
};

struct BootError {
    int status = 0;
    std::string message;
};

class GameBoot {
public:
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    // Null with `error` filled when the boot cannot go on (status 2: the command line; 1: the game).
    static std::unique_ptr<GameBoot> Start(const BootOptions& options, BootError* error);

    engine::Runtime& runtime() { return *runtime_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    uint32_t seed() const { return seed_; }
    bool canSave() const { return canSave_; }
    // The data folder held no "adult.kvs" before the boot (a new player's).
    bool freshSave() const { return freshSave_; }
    const std::filesystem::path& saveMovedAside() const { return saveMovedAside_; }

private:
    GameBoot() = default;

    std::filesystem::path dataDir_;
    uint32_t seed_ = 0;
    bool canSave_ = true;
    bool freshSave_ = false;
    std::filesystem::path saveMovedAside_;
    std::unique_ptr<engine::Runtime> runtime_;
};

}  // namespace game::sim
