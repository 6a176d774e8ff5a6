// savegen: writes the late-game save (late_game_save.h), or a fixture save (fixture_saves.h), as
// DIR/adult.kvs.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "engine/core/runtime.h"
#include "engine/time/wall_clock.h"
#include "tools/savegen/fixture_saves.h"
#include "tools/savegen/late_game_save.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the late-game save file"};
    std::string out;
    app.add_option("--out", out, "The folder to write adult.kvs into")->required();
    std::string fixture;
    app.add_option("--fixture", fixture,
                   "A fixture save instead of the late-game one: early, away, signin, fresh or a guide_ one");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // `exit` prints the help or the error. Help counts as success and gives 0; every other
        // parse failure becomes 2, the code for bad usage.
        return app.exit(e) == 0 ? 0 : 2;
    }
    const savegen::FixtureSave* chosen = nullptr;
    // Looks the name up before anything on disk is touched. `chosen` stays null without the
    // option, which selects the late-game save below.
    if (!fixture.empty() && !(chosen = savegen::FindFixtureSave(fixture))) {
        std::fprintf(stderr, "savegen: no fixture save named %s (early, away, signin, fresh, guide_...)\n",
                     fixture.c_str());
        return 2;
    }
    std::string error;
    if (!engine::CanWriteFolder(out, &error)) {
        std::fprintf(stderr, "savegen: %s\n", error.c_str());
        return 1;
    }
    std::error_code ec;
    // An old save has to go first, since the writers set only some values and the rest would carry
    // over. A missing file is no error, so `ec` is not checked.
    std::filesystem::remove(std::filesystem::path(out) / "adult.kvs", ec);
    {
        engine::RuntimeOptions options;
        options.dataDir = out;
        // Freezes the clock at the fixture's last-online time, which the writer then stamps into
        // the save.
        if (chosen) options.wallClock = std::make_shared<engine::FakeWallClock>(chosen->lastOnline);
        engine::Runtime runtime(options);
        // The store needs the data folder from the runtime's options, so it is opened after the
        // runtime exists.
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        if (chosen) {
            savegen::WriteFixtureSave(*chosen);
        } else {
            savegen::WriteLateGameSave();
        }
        // The runtime's end waits for the save writer.
    }
    std::printf("savegen: %s\n", (std::filesystem::path(out) / "adult.kvs").string().c_str());
    return 0;
}
