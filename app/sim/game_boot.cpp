/*
 * Turns a set of boot options into a running game, or into an exit status with a reason. Start
 * fills one GameBoot step by step and returns null at the first step that fails, and the unique
 * pointer then takes down whatever was built so far. The steps depend on each other: the runtime
 * settles the data folder, the save is copied into that folder, and only then are the tables read
 * and the first scene loaded. ParseStartTime stands apart and supplies the clock's start from
 * text.
 */
#include "app/sim/game_boot.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/platform/android_device.h"
#include "engine/platform/application.h"
#include "engine/ui/event_system.h"

namespace game::sim {

std::optional<engine::LocalDateTime> ParseStartTime(std::string_view text) {
    engine::LocalDateTime t;
    char separator = 0;
    int consumed = 0;
    const std::string s(text);
    // %n stores how many characters were read and is not counted in the result, hence 7 and not 8.
    // "2027-01-04 09:00:00" consumes all its 19 characters; with one more letter behind it the
    // sizes differ and the text is refused.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%n", &t.year, &t.month, &t.day, &separator, &t.hour,
                    &t.minute, &t.second, &consumed) != 7 ||
        consumed != static_cast<int>(s.size()) || (separator != ' ' && separator != 'T')) {
        return std::nullopt;
    }
    // The month is checked before DaysInMonth is called with it. That call refuses 2027-02-29, as
    // 2027 is no leap year. The tests below zero are needed because %2d also reads a sign, so an
    // hour written "-9" arrives as -9.
    if (t.year < 2001 || t.year > 9999 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > engine::DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.hour < 0 || t.minute < 0 || t.second < 0) {
        return std::nullopt;
    }
    return t;
}

namespace {

// A new folder under the system's temporary one; empty (with the reason) when none can be made.
std::filesystem::path MakeTemporaryFolder(std::string* error) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "minecastle-sim-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable copy that ends in a zero
    // byte. The folder's name is then read back from the same buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        *error = "no temporary data folder could be made under " + pattern;
        return {};
    }
    return buffer.data();
}

}  // namespace

GameBoot::~GameBoot() {
    runtime_.reset();
}

std::unique_ptr<GameBoot> GameBoot::Start(const BootOptions& options, BootError* error) {
    std::error_code ec;
    if (!options.save.empty() && !std::filesystem::is_regular_file(options.save, ec)) {
        *error = {2, fmt::format("--save {}: no such file", options.save.string())};
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<GameBoot> boot(new GameBoot());
    boot->dataDir_ = options.dataDir;
    if (boot->dataDir_.empty() && options.temporaryDataDir) {
        std::string reason;
        boot->dataDir_ = MakeTemporaryFolder(&reason);
        if (boot->dataDir_.empty()) {
            *error = {1, reason};
            return nullptr;
        }
        std::printf("minecastle: data folder %s\n", boot->dataDir_.string().c_str());
        std::fflush(stdout);
    }
    // Whether a seed was given decides here, not its value: 0 is a seed like any other, and the
    // screenshot uses it.
    boot->seed_ = options.seed ? *options.seed : std::random_device{}();

    engine::RuntimeOptions runtimeOptions;
    runtimeOptions.dataDir = boot->dataDir_;
    runtimeOptions.seed = boot->seed_;
    runtimeOptions.debugCommandService = options.debugCommandService;
    if (!options.overlay.empty()) runtimeOptions.overlay = options.overlay;
    if (options.start) {
        auto clock = std::make_shared<engine::FakeWallClock>(*options.start);
        clock->SetFollowFrames(true);
        runtimeOptions.wallClock = clock;
    }
    boot->runtime_ = std::make_unique<engine::Runtime>(runtimeOptions);
    // The path given may have been empty. Reading it back makes the write test, the copy of the
    // save and dataDir() all mean the folder really in use.
    boot->dataDir_ = engine::Application::persistentDataPath();

    std::string folderError;
    boot->canSave_ = engine::CanWriteFolder(boot->dataDir_, &folderError);
    if (!boot->canSave_) {
        std::fprintf(stderr, "minecastle: the data folder cannot be written (%s): nothing will be saved\n",
                     folderError.c_str());
        if (options.requireWritableFolder) {
            *error = {1, {}};
            return nullptr;
        }
    } else if (!options.save.empty()) {
        std::filesystem::copy_file(options.save, boot->dataDir_ / "adult.kvs",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            *error = {1, fmt::format("--save {} cannot be copied into {}: {}", options.save.string(),
                                     boot->dataDir_.string(), ec.message())};
            return nullptr;
        }
    }
    // Asked after the copy and before the scene loads, so a save handed in makes this false and a
    // file written during play cannot.
    boot->freshSave_ = !std::filesystem::exists(boot->dataDir_ / "adult.kvs", ec);

    // A phone has no hovering pointer: the mouse plays a finger in every mode.
    engine::EventSystem::Get().mouseActsAsTouch = true;
    engine::AdProfile adverts;
    adverts.seed = boot->seed_;
    engine::AndroidDevice::Get().adverts().UseProfile(adverts);
    engine::AndroidDevice::Get().adverts().SetThreading(
        options.lockstepAdverts ? engine::AdThreading::Lockstep : engine::AdThreading::Threaded);
    // The root record ties every table together; without it nothing can be played.
    try {
        // Called only for its effect: the tables are read now, so a failure becomes a boot error
        // with its message instead of surfacing while the scene loads.
        GameDataHelp::Instance();
    } catch (const std::exception& e) {
        *error = {1, e.what()};
        return nullptr;
    }
    if (!engine::SceneManager::LoadSceneNow(options.firstScene)) {
        *error = {1, "the first scene " + options.firstScene + " does not load"};
        return nullptr;
    }
    boot->saveMovedAside_ = PlayerData::Instance().cache().movedAside();
    return boot;
}

}  // namespace game::sim
