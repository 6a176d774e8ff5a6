// The one boot of the game: its folder, its save, its clock and seeds, its debug service.
#include "app/sim/game_boot.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/save/player_data.h"
#include "engine/core/files.h"
#include "engine/platform/android_device.h"
#include "engine/time/random.h"
#include "foundation/framework/command_service.h"
#include "foundation/framework/ui_manager.h"
#include "tests/app/sim/boot_fixture.h"

namespace {

using game::sim::BootOptions;
using game::sim::GameBoot;
using game::sim::ParseStartTime;

class GameBootTest : public testing_support::BootTest {};

TEST(StartTimeTest, ReadsADateAndTimeAndRefusesWhatIsNone) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {
        {"2027-01-04 09:00:00", true},
        {"2027-01-04T09:00:00", true},
        {"2028-02-29 23:59:59", true},
        {"2027-02-29 09:00:00", false},
        {"2027-13-01 09:00:00", false},
        {"2027-01-04 24:00:00", false},
        {"2027-01-04", false},
        {"2027-01-04 09:00:00x", false},
        {"tomorrow", false},
        {"2027-01-04_09:00:00", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseStartTime(c.text).has_value(), c.read);
    }
    EXPECT_EQ(*ParseStartTime("2027-01-04 09:00:00"), game::sim::kDefaultStart);
}

// A seeded boot repeats: the wall clock starts where asked and follows the frames, the engine's random
// source and the adverts take the seed, the debug service is off, the data folder is the one named.
TEST_F(GameBootTest, ASeededBootStartsItsClockAtTheStartAndRunsItWithTheFrames) {
    GameBoot& boot = Boot(Options());
    EXPECT_EQ(boot.dataDir(), DataDir());
    EXPECT_TRUE(boot.canSave());
    EXPECT_EQ(boot.seed(), 7u);
    EXPECT_EQ(boot.runtime().wallClock().Now().ToString(), "2027-01-04 09:00:00");
    const int64_t start = boot.runtime().wallClock().NowTicks();
    Step(90);
    EXPECT_NEAR(static_cast<double>(boot.runtime().wallClock().NowTicks() - start) / engine::kTicksPerSecond,
                3, 1e-3);
    EXPECT_EQ(engine::AndroidDevice::Get().adverts().threading(), engine::AdThreading::Lockstep);
    EXPECT_EQ(boot.runtime().FindObjectOfType<Vessmark::CommandService>(true), nullptr);
    EXPECT_FALSE(boot.runtime().options().debugCommandService);
    // The boot scene chose the save file in the named folder.
    game::PlayerData::Instance().SaveAllData();
    boot_.reset();
    EXPECT_TRUE(std::filesystem::exists(DataDir() / "adult.kvs"));

    // The same seed draws the same numbers.
    Boot(Options());
    const uint32_t first = engine::Random::NextUInt();
    Boot(Options());
    EXPECT_EQ(engine::Random::NextUInt(), first);
}

TEST_F(GameBootTest, ASaveIsCopiedInAsTheGamesFileAndAMissingOneRefusesTheBootNamingIt) {
    // A save written by the game, with a gold balance to recognise it by.
    BootOptions o = Options();
    o.dataDir = Folder() / "first";
    Boot(o);
    game::PlayerData::Instance().AddGold(4321 - game::PlayerData::Instance().GetGold2());
    game::PlayerData::Instance().SaveAllData();
    boot_.reset();
    const auto save = Folder() / "first" / "adult.kvs";
    ASSERT_TRUE(std::filesystem::exists(save));

    o = Options();
    o.save = save;
    GameBoot& boot = Boot(o);
    EXPECT_FALSE(boot.freshSave());
    EXPECT_EQ(game::PlayerData::Instance().GetGold2(), 4321);
    EXPECT_TRUE(boot.saveMovedAside().empty());
    boot_.reset();

    o = Options();
    o.dataDir = Folder() / "never";
    o.save = Folder() / "no-such.kvs";
    game::sim::BootError error;
    EXPECT_EQ(GameBoot::Start(o, &error), nullptr);
    EXPECT_EQ(error.status, 2);
    EXPECT_EQ(error.message, "--save " + (Folder() / "no-such.kvs").string() + ": no such file");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "never")) << "refused before any folder was made";
}

// A save that does not parse gets the store's own handling: kept aside, the game from the defaults; the
// boot names where it went.
TEST_F(GameBootTest, ASaveThatDoesNotParseIsKeptAsideAndTheBootSaysWhere) {
    const auto bad = Folder() / "bad.kvs";
    std::ofstream(bad) << "{ not json";
    BootOptions o = Options();
    o.save = bad;
    GameBoot& boot = Boot(o);
    ASSERT_FALSE(boot.saveMovedAside().empty());
    EXPECT_EQ(boot.saveMovedAside().parent_path(), DataDir());
    EXPECT_EQ(engine::ReadTextFile(boot.saveMovedAside()).value_or(""), "{ not json");
    EXPECT_EQ(game::PlayerData::Instance().GetDiamond(), 0);
    EXPECT_TRUE(log_.Contains(engine::LogType::Error, "cannot be read"));
}

TEST_F(GameBootTest, WithoutAFolderNamedASimulationGetsANewTemporaryOne) {
    BootOptions o = Options();
    o.dataDir.clear();
    o.temporaryDataDir = true;
    GameBoot& first = Boot(o);
    const auto a = first.dataDir();
    Boot(o);
    const auto b = boot_->dataDir();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_TRUE(std::filesystem::is_directory(b));
    boot_.reset();
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// A new player, from an empty folder or from the "fresh" fixture, starts in the prologue; a fixture of a
// run under way keeps its finished one.
TEST_F(GameBootTest, ANewPlayersFirstStartOpensThePrologueAndAFixtureOfARunUnderWayDoesNot) {
    struct Case {
        const char* save;  // empty: the folder holds none
        bool fresh;
        bool prologue;
    };
    const Case cases[] = {
        {"", true, true},
        {"tests/fixtures/saves/fresh.kvs", false, true},
        {"tests/fixtures/saves/early.kvs", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.save ? c.save : "no save");
        BootOptions o = Options();
        o.dataDir = Folder() / (std::string("run") + std::to_string(&c - cases));
        if (*c.save) o.save = c.save;
        GameBoot& boot = Boot(o);
        EXPECT_EQ(boot.freshSave(), c.fresh);
        EXPECT_EQ(game::PlayerData::Instance().GetStory(), c.prologue ? 0 : 1);
        // The loading panel's 5 s, then the display's show starts play.
        Step(6 * 30);
        EXPECT_EQ(Vessmark::UIManager::Instance()->FindUI("StoryPanel") != nullptr, c.prologue);
    }
}

}  // namespace
