// The fixture saves of tests/fixtures/saves/ read back through the save store as the game reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "tests/support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerData;

// Load puts a fixture over adult.kvs in the data folder and opens it through PlayerData, so the
// assertions see what the game's own getters return. The tests work on that copy and leave the
// fixture itself as it was.
class FixtureSavesTest : public testing_support::GameTest {
protected:
    PlayerData& Load(const std::string& name) {
        const fs::path file = fs::path("tests/fixtures/saves") / (name + ".kvs");
        // EXPECT_TRUE does not end the helper: a missing fixture is named here, and copy_file then
        // throws, so no getter is compared against a wrong file.
        EXPECT_TRUE(fs::exists(file)) << file;
        fs::copy_file(file, dataDir() / "adult.kvs", fs::copy_options::overwrite_existing);
        PlayerData& pd = PlayerData::Instance();
        // The copy has to be in place before the file is chosen, or the store would open the
        // adult.kvs left by the case before.
        pd.SetKvsSetting("adult.kvs");
        return pd;
    }
};

TEST_F(FixtureSavesTest, EachSaveHoldsWhatItsNameSays) {
    struct Case {
        const char* name;
        int state, level, highestShaft, castle, diamonds, sign;
        std::vector<int> placed;
    };
    const Case cases[] = {
        {"locked", 0, 3, 1, 1, 20, 1, {0, 0, 0, 0, 0, 0}},
        {"mid", 0, 25, 6, 8, 300, 1, {1, 2, 3, 0, 0, 0}},
        {"fallen", -1, 8, 2, 2, 60, 1, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the singletons first keeps values cached from the previous save from answering
        // for this one.
        game::SingletonRegistry::ResetAllForTests();
        PlayerData& pd = Load(c.name);
        EXPECT_EQ(pd.GetRole(), game::Role::Adult);
        EXPECT_EQ(pd.GetPlayerState(), c.state);
        EXPECT_EQ(pd.GetPlayerLevel(), c.level);
        EXPECT_EQ(pd.GetPlayerHighestLevel(), c.level);
        EXPECT_EQ(pd.GetHighestUnlockLevel(), c.highestShaft);
        EXPECT_EQ(pd.GetBattlefieldLevel(), c.castle);
        EXPECT_EQ(pd.GetDiamond(), c.diamonds);
        // A stored sign flag of 0 means that today's sign-in is still open, so the 1 in these rows
        // must read as false.
        EXPECT_EQ(pd.IsSign(), c.sign == 0);
        EXPECT_EQ(pd.LoadHeroUseList(), c.placed);
        EXPECT_EQ(pd.GetStory(), 1);
        EXPECT_EQ(pd.GetGuides(), (1 << 14) - 1);  // every guide done
        // A minute before 2027-01-04 09:00:00.
        EXPECT_EQ(pd.GetLastOnlineTime(), 852368340);
        // The same moment as the number above, kept as text. Counted from 2000-01-01, 9,865 days
        // give 852,336,000 seconds and 08:59:00 adds 32,340, which makes 852,368,340.
        EXPECT_EQ(pd.GetLastLoginTime(), "2027-01-04 08:59:00");
        // A shaft with nothing stored reads as level 1, so a level above 1 shows that the save
        // really holds one for every unlocked shaft.
        for (int line = 1; line <= c.highestShaft; ++line)
            EXPECT_GT(pd.GetSummonerLevel(line), 1) << "shaft " << line;
    }
    // A default can happen to equal the wanted value while the store reports an error for the key,
    // which the comparisons alone would let pass.
    for (const auto& e : log().entries())
        EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

TEST_F(FixtureSavesTest, TheMidGameSaveHasAFourthHeroUnlockedBesideTheThreePlaced) {
    PlayerData& pd = Load("mid");
    const auto heroes = pd.LoadHeroList();
    int unlocked = 0;
    for (const auto& h : heroes)
        unlocked += h.is_unlock ? 1 : 0;
    EXPECT_EQ(unlocked, 4);
    // Heroes 1, 2 and 3 fill the first slots of this save, so hero 4 must be missing from the
    // slots although four heroes are unlocked.
    EXPECT_FALSE(pd.IsHeroUse(4));
    EXPECT_TRUE(pd.IsHeroUse(3));
}

}  // namespace

namespace {

TEST_F(FixtureSavesTest, TheEarlyAwayAndSignInSavesOfSavegen) {
    struct Case {
        const char* name;
        int level, exp, highestShaft, lastOnline;
        bool signOpen;
        int signDays;
    };
    const Case cases[] = {
        // Level 5 with its 2,000 experience met; a minute before 2027-01-04 09:00:00.
        {"early", 5, 2000, 2, 852368340, false, 0},
        // Two hours before 2027-01-04 09:00:00.
        {"away", 12, 0, 3, 852361200, false, 0},
        // Six days taken, today's open: the seventh day is offered.
        {"signin", 15, 0, 3, 852368340, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::SingletonRegistry::ResetAllForTests();
        PlayerData& pd = Load(c.name);
        EXPECT_EQ(pd.GetPlayerState(), 0);
        EXPECT_EQ(pd.GetPlayerLevel(), c.level);
        EXPECT_EQ(pd.GetPlayerExp(), c.exp);
        EXPECT_EQ(pd.GetHighestUnlockLevel(), c.highestShaft);
        EXPECT_EQ(pd.GetLastOnlineTime(), c.lastOnline);
        EXPECT_EQ(pd.IsSign(), c.signOpen);
        EXPECT_EQ(pd.GetSignNum(), c.signDays);
        EXPECT_EQ(pd.GetStory(), 1);
        EXPECT_EQ(pd.GetGuides(), (1 << 14) - 1);
        for (int line = 1; line <= c.highestShaft; ++line)
            EXPECT_GT(pd.GetSummonerLevel(line), 1) << "shaft " << line;
    }
}

}  // namespace
