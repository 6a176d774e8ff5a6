// Saved run values no code writes: read as the nearest valid value, named once, never rewritten.
#include "world/run/saved_run.h"

#include <gtest/gtest.h>

#include "data/save/player_data.h"
#include "tests/support/battle_fixture.h"

namespace {

using game::PlayerData;
using game::SavedRun;

class SavedRunTest : public testing_support::BattleTest {};

TEST_F(SavedRunTest, AValueNoCodeWritesReadsAsTheNearestValidOneNamedOnce) {
    using Set = void (PlayerData::*)(int);
    using Get = int (PlayerData::*)() const;
    using Read = int (SavedRun::*)();
    // One row drives either value through member pointers: set stores the raw number, read is the
    // tolerant reader under test, get looks at the raw number afterwards. By these rows the state
    // accepts 0 and -1 and turns 5 and -2 into 0, while the castle level is held to 1..3, so 9
    // reads 3 and -4 reads 1.
    struct Case {
        const char* what;
        Set set;
        Get get;
        Read read;
        int stored, reads, warnings;
    } cases[] = {
        {"saved player state", &PlayerData::SetPlayerState, &PlayerData::GetPlayerState,
         &SavedRun::PlayerState, 0, 0, 0},
        {"saved player state", &PlayerData::SetPlayerState, &PlayerData::GetPlayerState,
         &SavedRun::PlayerState, -1, -1, 0},
        {"saved player state", &PlayerData::SetPlayerState, &PlayerData::GetPlayerState,
         &SavedRun::PlayerState, 5, 0, 1},
        {"saved player state", &PlayerData::SetPlayerState, &PlayerData::GetPlayerState,
         &SavedRun::PlayerState, -2, 0, 1},
        {"saved castle level", &PlayerData::SetBattlefieldLevel, &PlayerData::GetBattlefieldLevel,
         &SavedRun::CastleLevel, 1, 1, 0},
        {"saved castle level", &PlayerData::SetBattlefieldLevel, &PlayerData::GetBattlefieldLevel,
         &SavedRun::CastleLevel, 3, 3, 0},
        {"saved castle level", &PlayerData::SetBattlefieldLevel, &PlayerData::GetBattlefieldLevel,
         &SavedRun::CastleLevel, 9, 3, 1},
        {"saved castle level", &PlayerData::SetBattlefieldLevel, &PlayerData::GetBattlefieldLevel,
         &SavedRun::CastleLevel, 0, 1, 1},
        {"saved castle level", &PlayerData::SetBattlefieldLevel, &PlayerData::GetBattlefieldLevel,
         &SavedRun::CastleLevel, -4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.stored);
        // Rows share their text, so a warning left from level 9 would be counted again for level
        // 0.
        log().Clear();
        (PlayerData::Instance().*c.set)(c.stored);
        EXPECT_EQ((SavedRun::Instance().*c.read)(), c.reads);
        // The second read must give the same value without a second warning: 9 reads 3 both times
        // and the count stays 1.
        EXPECT_EQ((SavedRun::Instance().*c.read)(), c.reads);
        EXPECT_EQ((PlayerData::Instance().*c.get)(), c.stored);  // not rewritten
        EXPECT_EQ(log().Count(engine::LogType::Warning, c.what), c.warnings);
    }
}

TEST_F(SavedRunTest, TheCastleBuildsTheNearestLevelAndClampsTheSavedHitPoints) {
    // All three are stored before the castle is built, so Init meets them: level 40 becomes 3,
    // whose maximum of 2000 then caps the 5000 saved hit points.
    PlayerData::Instance().SetBattlefieldLevel(40);
    PlayerData::Instance().SetBattlefieldHP(5000);
    PlayerData::Instance().SetPlayerState(3);
    game::Battlefield* castle = BuildCastle();
    castle->Init();
    EXPECT_EQ(castle->battlefieldLevel, 3);
    EXPECT_EQ(castle->MaxHP(), 2000);
    EXPECT_EQ(castle->HP(), 2000);
    // The model's suffix is not the level: level 3 stands as T2.
    EXPECT_EQ(castle->Root()->GetChild(0)->name(), "TestCastle_T2");
    EXPECT_EQ(PlayerData::Instance().GetBattlefieldLevel(), 40);
    EXPECT_EQ(PlayerData::Instance().GetPlayerState(), 3);
    // The number is part of the searched text, and one line is the total for building and Init
    // together.
    EXPECT_EQ(log().Count(engine::LogType::Warning, "saved castle level 40"), 1);
    EXPECT_EQ(log().Count(engine::LogType::Warning, "saved player state 3"), 1);
}

}  // namespace
