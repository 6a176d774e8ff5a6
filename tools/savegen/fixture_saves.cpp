#include "tools/savegen/fixture_saves.h"

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "foundation/utility/util.h"
#include "tools/savegen/late_game_save.h"

namespace savegen {

namespace {

struct Shape {
    int level;
    int shafts;
    int summonerLevel;
    bool expMet;
    double gold;
    int diamonds;
    int signDays;  // sign-in days taken
    int signFlag;  // 1: today's sign-in taken
};

Shape ShapeOf(const std::string& name) {
    if (name == "early") return {5, 2, 5, true, 3000, 30, 0, 1};
    if (name == "signin") return {15, 3, 14, false, 80000, 120, 6, 0};
    return {12, 3, 12, false, 50000, 80, 0, 1};
}

}  // namespace

const std::vector<FixtureSave>& FixtureSaves() {
    static const std::vector<FixtureSave> saves{
        {"early", {2027, 1, 4, 8, 59, 0, 0}},
        {"away", {2027, 1, 4, 7, 0, 0, 0}},
        {"signin", {2027, 1, 4, 8, 59, 0, 0}},
    };
    return saves;
}

const FixtureSave* FindFixtureSave(const std::string& name) {
    for (const FixtureSave& f : FixtureSaves()) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

void WriteFixtureSave(const FixtureSave& fixture) {
    game::PlayerData& data = game::PlayerData::Instance();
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
