/*
 * Turns a fixture name into a small save with known values. Two lists built on first use hold the
 * tutorial rows and the names with their clock times; the second takes its tutorial names from the
 * first, so a new row there becomes selectable by itself. The writer tries the tutorial rows, then
 * "fresh", and lastly the shapes for the remaining names. Each path sets values on the shared
 * player data and ends by saving it. Login and online times come from the current clock, so the
 * caller must set that clock and choose the save file before writing.
 */
#include "tools/savegen/fixture_saves.h"

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "foundation/utility/util.h"
#include "tools/savegen/late_game_save.h"

namespace savegen {

namespace {

// Starting values for the fixtures that are neither a tutorial row nor "fresh".
struct Shape {
    int level;
    int shafts;
    int summonerLevel;
    // True grants the experience named by the level's table row.
    bool expMet;
    double gold;
    int diamonds;
    int signDays;  // sign-in days taken
    int signFlag;  // 1: today's sign-in taken
};

Shape ShapeOf(const std::string& name) {
    if (name == "early") return {5, 2, 5, true, 3000, 30, 0, 1};
    if (name == "signin") return {15, 3, 14, false, 80000, 120, 6, 0};
    // This is the shape of "away", but any unmatched name also lands here, so a new plain fixture
    // needs its own branch above or it silently gets these values.
    return {12, 3, 12, false, 50000, 80, 0, 1};
}

}  // namespace

// One row per tutorial sequence. The bits are the 14 powers of two from 1 to 8192, which together
// make up `kAllGuides`; a new sequence needs both a row and a wider mask.
const std::vector<GuideFixture>& GuideFixtures() {
    // name, bit, level, exp met, shafts, summoner level, gold, diamonds, castle, fallen, hero 1 fragments
    static const std::vector<GuideFixture> fixtures{
        {"guide_attack_monster", 1, 1, false, 1, 1, 100, 0, 1, false, 0},
        {"guide_line_upgrade", 2, 1, false, 1, 1, 60, 0, 1, false, 0},
        {"guide_castle_upgrade", 4, 3, false, 1, 3, 100, 25, 1, false, 0},
        {"guide_unlock_line", 8, 1, false, 0, 1, 150, 0, 1, false, 0},
        {"guide_player_upgrade", 16, 2, true, 1, 3, 100, 0, 1, false, 0},
        {"guide_unlock_turn_table", 32, 4, false, 2, 4, 500, 0, 1, false, 0},
        {"guide_reborn", 64, 10, false, 3, 10, 5000, 40, 2, false, 0},
        {"guide_dollar", 128, 3, false, 1, 3, 100, 0, 1, false, 0},
        {"guide_hero", 256, 3, false, 1, 3, 100, 0, 1, false, 10},
        {"guide_monster_drop", 512, 3, false, 1, 3, 100, 0, 1, false, 0},
        {"guide_castle_dead", 1024, 3, false, 1, 3, 100, 0, 1, true, 0},
        {"guide_skill", 2048, 3, false, 1, 3, 100, 30, 1, false, 0},
        {"guide_boss", 4096, 5, false, 2, 5, 3000, 30, 8, false, 0},
        {"guide_chest", 8192, 3, false, 1, 3, 100, 0, 1, false, 0},
    };
    return fixtures;
}

// Four plain fixtures followed by the 14 tutorial ones. The list is never changed after it is
// built, so pointers into it stay valid for the rest of the run.
const std::vector<FixtureSave>& FixtureSaves() {
    static const std::vector<FixtureSave> saves = [] {
        std::vector<FixtureSave> out{
            {"early", {2027, 1, 4, 8, 59, 0, 0}},
            {"away", {2027, 1, 4, 7, 0, 0, 0}},
            {"signin", {2027, 1, 4, 8, 59, 0, 0}},
            {"fresh", {2027, 1, 4, 8, 59, 0, 0}},
        };
        for (const GuideFixture& g : GuideFixtures())
            out.push_back({g.name, {2027, 1, 4, 8, 59, 0, 0}});
        return out;
    }();
    return saves;
}

// Matches the exact, case-sensitive name and returns null for an unknown one. The result points
// into the static list, so the caller must not free it.
const FixtureSave* FindFixtureSave(const std::string& name) {
    for (const FixtureSave& f : FixtureSaves()) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

namespace {

const GuideFixture* FindGuideFixture(const std::string& name) {
    for (const GuideFixture& g : GuideFixtures()) {
        if (name == g.name) return &g;
    }
    return nullptr;
}

void WriteGuideFixture(const GuideFixture& g) {
    game::PlayerData& data = game::PlayerData::Instance();
    // Shafts count from 1. With 0 shafts, as in "guide_unlock_line", the loop sets nothing and the
    // highest unlocked shaft is 0.
    for (int shaft = 1; shaft <= g.shafts; ++shaft)
        data.SetSummonerLevel(shaft, g.summonerLevel);
    data.SetHighestUnlockLevel(g.shafts, true);
    data.SetPlayerLevel(g.level);
    if (g.expMet) {
        // The row is looked up by the level just set; if the table has none, 0 is added and the
        // fixture is still written.
        const game::LevelConfig* row = game::GameDataHelp::Instance().GetPlayerLevelConfig(g.level);
        data.AddPlayerExp(row ? row->exp : 0, true);
    }
    data.SetBattlefieldLevel(g.castle);
    // -1 marks the fallen castle and 0 the standing one.
    data.SetPlayerState(g.fallen ? -1 : 0);
    // A fallen castle is saved with no hit points left.
    if (g.fallen) data.SetBattlefieldHP(0);
    // Gold and diamonds can only be added here, so the difference to the present balance is
    // passed: with 30 held and 100 wanted, 70 is added.
    data.AddGold(g.gold - data.GetGold2());
    data.AddDiamond(g.diamonds - data.GetDiamond());
    if (g.heroFragments > 0) game::HeroDataManager::Instance().AddDebris(1, g.heroFragments);
    data.SetSignFlag(1);
    // The prologue's fight is the prologue's own: that sequence's save has the story still to play.
    data.SetStory(g.bit == 1 ? 0 : 1);
    // Clears only this sequence's bit: for bit 4 the mask 16383 becomes 16379.
    data.SetGuides(kAllGuides & ~g.bit);
    data.SetLastLoginTime();
    data.SetLastOnlineTime(game::Util::CurrentTimeToSeconds());
    data.SaveAllData();
}

}  // namespace

void WriteFixtureSave(const FixtureSave& fixture) {
    // Tutorial names have to be caught first, because `ShapeOf` would accept them and return its
    // default shape.
    if (const GuideFixture* g = FindGuideFixture(fixture.name)) {
        WriteGuideFixture(*g);
        return;
    }
    game::PlayerData& data = game::PlayerData::Instance();
    // Only the story, the guides and the times are written here, so the other values are defaults
    // only if the store was empty beforehand.
    if (fixture.name == "fresh") {
        // A new player's first minute: everything at its default, the prologue still to come.
        data.SetStory(0);
        data.SetGuides(0);
        data.SetLastLoginTime();
        data.SetLastOnlineTime(game::Util::CurrentTimeToSeconds());
        data.SaveAllData();
        return;
    }
    const Shape s = ShapeOf(fixture.name);
    for (int shaft = 1; shaft <= s.shafts; ++shaft)
        data.SetSummonerLevel(shaft, s.summonerLevel);
    data.SetHighestUnlockLevel(s.shafts, true);
    data.SetPlayerState(0);
    data.SetPlayerLevel(s.level);
    if (s.expMet) {
        const game::LevelConfig* row = game::GameDataHelp::Instance().GetPlayerLevelConfig(s.level);
        data.AddPlayerExp(row ? row->exp : 0, true);
    }
    data.AddGold(s.gold - data.GetGold2());
    data.AddDiamond(s.diamonds - data.GetDiamond());
    // The count of sign-in days has no setter here, so it is raised one day at a time: six calls
    // for "signin".
    for (int day = 0; day < s.signDays; ++day)
        data.AddSignNum();
    data.SetSignFlag(s.signFlag);
    data.SetStory(1);
    data.SetGuides(kAllGuides);
    // The clock stands at the last-online time.
    data.SetLastLoginTime();
    data.SetLastOnlineTime(game::Util::CurrentTimeToSeconds());
    data.SaveAllData();
}

}  // namespace savegen
