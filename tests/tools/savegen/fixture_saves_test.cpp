// The small fixture saves of tests/fixtures/saves/ are savegen's output, committed: a change of the
// generator (or of the store's format) shows here until the fixture is written again
// (tools/savegen/savegen --fixture NAME --out DIR, then DIR/adult.kvs over tests/fixtures/saves/NAME.kvs).
#include "tools/savegen/fixture_saves.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "tests/support/game_fixture.h"

namespace {

class FixtureSavegenTest : public testing_support::GameTest {};

TEST_F(FixtureSavegenTest, EveryCommittedFixtureIsWhatTheGeneratorWrites) {
    for (const savegen::FixtureSave& fixture : savegen::FixtureSaves()) {
        SCOPED_TRACE(fixture.name);
        game::SingletonRegistry::ResetAllForTests();
        clock().Set(fixture.lastOnline);
        std::filesystem::remove(dataDir() / "adult.kvs");
        Restart();
        game::PlayerData::Instance().SetKvsSetting("adult.kvs");
        savegen::WriteFixtureSave(fixture);
        FlushSaves();
        const auto written = engine::ReadTextFile(dataDir() / "adult.kvs");
        const auto committed = engine::ReadTextFile("tests/fixtures/saves/" + fixture.name + ".kvs");
        ASSERT_TRUE(written.has_value());
        ASSERT_TRUE(committed.has_value()) << "no tests/fixtures/saves/" << fixture.name << ".kvs";
        EXPECT_EQ(nlohmann::json::parse(*committed), nlohmann::json::parse(*written));
    }
}

}  // namespace
