/*
 * Checks the table validator by damaging a good data set in one way at a time and looking for the
 * fault that names the damage. The main test walks a list of cases: each edits its own copy of the
 * fixture's data set, runs Validate on it against the fixture's schema, and passes if some
 * reported fault has the expected table, row and column and contains the expected text. Further
 * faults in the same run are tolerated, since one edit can upset several rules. The undamaged set
 * must give no fault, and a last test takes LoadDataSet through a missing and a cut-off file.
 */
#include "tools/tablec/validator.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/tools/tablec/tablec_fixture.h"

namespace {

using tablec::DataSet;
using tablec::Fault;
using tablec::Json;

using TablecTest = testing_support::TablecTest;

// The row of a table with that id.
Json& R(DataSet& d, const std::string& table, int id) {
    // The reference points into the data set itself, so a case edits the row in place. at() throws
    // for an unknown table, which keeps a mistyped name from adding an empty one.
    for (Json& r : d.tables.at(table)) {
        if (r.at("id") == id) return r;
    }
    // A case that asks for a row the tables lack has damaged nothing, so it ends in an exception
    // instead of going on to Validate.
    throw std::runtime_error(table + " has no row " + std::to_string(id));
}

// The baseline for the cases below: if the undamaged set already had a fault, a case could find
// the one it expects without its own edit having caused it.
TEST_F(TablecTest, OurDataSetHasNoFault) {
    const auto faults = tablec::Validate(schema(), ours());
    // Each fault becomes a failure of its own, so one run lists them all.
    for (const auto& f : faults)
        ADD_FAILURE() << f.ToString();
}

TEST_F(TablecTest, EveryBrokenSourceIsNamedByTableRowAndColumn) {
    struct Case {
        const char* what;
        // Gets a copy that belongs to this case alone, so it may erase whole tables and need not
        // undo anything.
        std::function<void(DataSet&)> breakIt;
        Fault expected;  // its message is a part of the reported one
    };
    // The expected row is text: the id as it stands after the edit, "#2" for a second row that has
    // no id to read, "-" for a fault of the whole table, or the name of an object in the scene
    // data.
    const std::vector<Case> cases{
        // Structure.
        {"duplicate id",
         [](DataSet& d) {
             // Row 102 takes the id of row 101, so the fault is filed under 101, the id both rows
             // now share.
             R(d, "StarConfig", 102)["id"] = 101;
         },
         {"StarConfig", "101", "id", "duplicate id"}},
        {"missing column",
         [](DataSet& d) { R(d, "HeroConfig", 3).erase("baseHp"); },
         {"HeroConfig", "3", "baseHp", "column missing"}},
        {"extra column",
         [](DataSet& d) {
             // Writing through operator[] inserts a key that is not there yet, which is how the
             // row gains a column the schema does not have.
             R(d, "ItemConfig", 5)["colour"] = 1;
         },
         {"ItemConfig", "5", "colour", "extra column"}},
        {"text in an int",
         [](DataSet& d) {
             // Text made of digits is still text: the check goes by the JSON type and converts
             // nothing.
             R(d, "SkillConfig", 2)["atk"] = "7";
         },
         {"SkillConfig", "2", "atk", "expected an int"}},
        {"fraction in an int",
         [](DataSet& d) {
             R(d, "LevelConfig", 4)["exp"] = 10.5;
         },
         {"LevelConfig", "4", "exp", "expected an int"}},
        {"int past int32",
         [](DataSet& d) {
             // The largest int32 is 2147483647. This value is still a whole number in 64 bits, so
             // it is the range that fails here and not the type.
             R(d, "BattlefieldCfg", 1)["hp"] = 3000000000LL;
         },
         {"BattlefieldCfg", "1", "hp", "outside int32"}},
        {"array element",
         [](DataSet& d) {
             // Elements count from 0: the number 1 is element 0 and is good, the text after it is
             // element 1.
             R(d, "CheckpointConfig", 1)["monsterGroup"] = {1, "2"};
         },
         {"CheckpointConfig", "1", "monsterGroup", "element 1"}},
        {"number for an array",
         [](DataSet& d) {
             R(d, "HeroConfig", 2)["res"] = 5;
         },
         {"HeroConfig", "2", "res", "expected string[]"}},
        {"float past float",
         [](DataSet& d) {
             // An ordinary value for a double, but the largest float is about 3.4e38.
             R(d, "MinerCfg", 1)["speed"] = 1e39;
         },
         {"MinerCfg", "1", "speed", "outside float"}},
        {"double past 2^53",
         [](DataSet& d) {
             // Up to 2^53, about 9.007e15, a double holds every whole number exactly; 1e17 lies
             // beyond that.
             R(d, "LevelConfig", 1)["awardGold"] = 1e17;
         },
         {"LevelConfig", "1", "awardGold", "past 2^53"}},
        {"dense id",
         [](DataSet& d) {
             // Ids in this table may leave no gap, so the row after 1 has to be 2. The fault
             // carries 7, the id the row has by then.
             R(d, "MinerCfg", 2)["id"] = 7;
         },
         {"MinerCfg", "7", "id", "must be 2"}},
        {"two root rows",
         [](DataSet& d) {
             d.tables["GameConfig"].push_back(d.tables["GameConfig"][0]);
             // The copy gets an id of its own, so the duplicate id rule stays satisfied and only
             // the number of rows is wrong.
             d.tables["GameConfig"][1]["id"] = 2;
         },
         {"GameConfig", "-", "id", "exactly one row"}},
        {"not an array",
         [](DataSet& d) { d.tables["TaskConfig"] = Json::object(); },
         {"TaskConfig", "-", "-", "one JSON array"}},
        {"row not an object",
         [](DataSet& d) { d.tables["TaskConfig"][1] = 5; },
         {"TaskConfig", "#2", "-", "JSON object"}},
        {"source missing",
         [](DataSet& d) { d.tables.erase("BuffConfig"); },
         {"BuffConfig", "-", "-", "source missing"}},
        // Groups.
        {"hero group key",
         [](DataSet& d) {
             // The fault is filed at the row that holds the key, not at the table in which the key
             // finds nothing.
             R(d, "HeroConfig", 2)["growthConfig"] = 99;
         },
         {"HeroConfig", "2", "growthConfig", "matches no GrowthConfig row"}},
        {"root group key",
         [](DataSet& d) {
             R(d, "GameConfig", 1)["battlefield"] = 2;
         },
         {"GameConfig", "1", "battlefield", "matches no BattlefieldCfg row"}},
        {"row outside the root group",
         [](DataSet& d) {
             // Skill 4 leaves the group that the root row selects. The row itself is well formed;
             // it is only out of the root's reach.
             R(d, "SkillConfig", 4)["sub_id"] = 3;
         },
         {"SkillConfig", "4", "sub_id", "not in GameConfig group 1"}},
        // Castle.
        {"castle tier split",
         [](DataSet& d) { d.tables["BattlefieldCfg"].back()["res"] = d.tables["BattlefieldCfg"][0]["res"]; },
         {"BattlefieldCfg", "30", "res", "tier split"}},
        {"castle model",
         [](DataSet& d) {
             // The column is present and holds text, so the structure checks pass; an empty
             // resource name counts as none.
             R(d, "BattlefieldCfg", 4)["die"] = "";
         },
         {"BattlefieldCfg", "4", "die", "resource missing"}},
        {"seven slots",
         [](DataSet& d) {
             auto& s = d.tables["BattleFiledPosCfg"];
             s.push_back(s.back());
             // The copied slot continues the ids with 7, so neither a duplicate nor a gap gets in
             // the way of the limit of six.
             s.back()["id"] = 7;
         },
         {"BattleFiledPosCfg", "-", "-", "at most 6"}},
        {"first slot",
         [](DataSet& d) {
             R(d, "BattleFiledPosCfg", 1)["unlockLV"] = 2;
         },
         {"BattleFiledPosCfg", "1", "unlockLV", "castle level 1"}},
        {"slot type",
         [](DataSet& d) {
             R(d, "BattleFiledPosCfg", 2)["type"] = 3;
         },
         {"BattleFiledPosCfg", "2", "type", "1 or 2"}},
        // Buffs.
        {"buff kind",
         [](DataSet& d) {
             // One past the top of the range; the next case takes the value just under its bottom.
             R(d, "BuffConfig", 2)["type"] = 8;
         },
         {"BuffConfig", "2", "type", "1..7"}},
        {"buff kind zero",
         [](DataSet& d) {
             R(d, "BuffConfig", 3)["type"] = 0;
         },
         {"BuffConfig", "3", "type", "1..7"}},
        {"only one and mixing",
         [](DataSet& d) {
             // Only one of the two flags is written, so the case relies on row 1 already having
             // isMix set. The fault is filed under isMix, not under the column edited here.
             R(d, "BuffConfig", 1)["isOnlyOne"] = 1;
         },
         {"BuffConfig", "1", "isMix", "isOnlyOne and isMix together"}},
        {"mixing tier buff",
         [](DataSet& d) {
             // Cleared so that the row does not also break the rule of the case above, which
             // forbids both flags together.
             R(d, "BuffConfig", 9)["isOnlyOne"] = 0;
             R(d, "BuffConfig", 9)["isMix"] = 1;
         },
         {"BuffConfig", "9", "isMix", "all-shafts tier buff must not mix"}},
        {"short tier buff",
         [](DataSet& d) {
             // One second under the limit of 100000000, so a bound set slightly too low would
             // show.
             R(d, "BuffConfig", 12)["duration"] = 99999999.0;
         },
         {"BuffConfig", "12", "duration", "at least 1e+08 s"}},
        // Heroes.
        {"base star",
         [](DataSet& d) {
             R(d, "HeroConfig", 4)["baseStar"] = 6;
         },
         {"HeroConfig", "4", "baseStar", "1..5"}},
        {"models per star",
         [](DataSet& d) {
             // Index 4 is the fifth model; four are left where each of the five stars needs one.
             R(d, "HeroConfig", 1)["res"].erase(4);
         },
         {"HeroConfig", "1", "res", "5 entries"}},
        {"no fragment item",
         [](DataSet& d) {
             // The edit is in the item table but the fault belongs to hero 5, the row that is left
             // without its fragment item.
             R(d, "ItemConfig", 7)["type"] = 1;
         },
         {"HeroConfig", "5", "id", "no HeroDebris item"}},
        {"growth shorter than the star limit",
         [](DataSet& d) {
             auto& g = d.tables["GrowthConfig"];
             // remove_if only moves the kept rows to the front, and erase then cuts off the rest.
             // Ids 3051 to 3999 go, which shortens the growth rows of hero 3 and leaves the other
             // heroes' rows alone.
             g.erase(std::remove_if(g.begin(), g.end(),
                                    [](const Json& r) {
                                        return r["id"].get<int>() > 3050 && r["id"].get<int>() < 4000;
                                    }),
                     g.end());
         },
         {"HeroConfig", "3", "growthConfig", "50 level rows"}},
        {"growth skill",
         [](DataSet& d) {
             R(d, "GrowthConfig", 1001)["skillID"] = 999;
         },
         {"GrowthConfig", "1001", "skillID", "skill 999 does not exist"}},
        {"growth factor off the quarter steps",
         [](DataSet& d) {
             // Quarter steps are multiples of 0.25, and 1.1 falls between 1.0 and 1.25.
             R(d, "GrowthConfig", 1002)["factor"] = 1.1;
         },
         {"GrowthConfig", "1002", "factor", "not a quarter step"}},
        {"star rows",
         [](DataSet& d) {
             // Moving the row to another group leaves hero 2 with four of its five star rows, so
             // the fault is filed at the hero and not at the moved row.
             R(d, "StarConfig", 205)["sub_id"] = 3;
         },
         {"HeroConfig", "2", "starConfig", "needs 5 star rows, has 4"}},
        // Items.
        {"buff item",
         [](DataSet& d) {
             R(d, "ItemConfig", 15)["value"] = 99;
         },
         {"ItemConfig", "15", "value", "BuffConfig id"}},
        {"chest pairs",
         [](DataSet& d) {
             // One more number makes the length odd, so the last entry has no partner.
             R(d, "ItemConfig", 23)["values"].push_back(1);
         },
         {"ItemConfig", "23", "values", "pairs"}},
        {"chest item",
         [](DataSet& d) {
             // The first number of a pair is an item id, and no item has the id 500.
             R(d, "ItemConfig", 23)["values"][0] = 500;
         },
         {"ItemConfig", "23", "values", "item 500 does not exist"}},
        // Stages and waves.
        {"wave intervals",
         [](DataSet& d) {
             R(d, "CheckpointConfig", 5)["groupInterval"].erase(0);
         },
         {"CheckpointConfig", "5", "groupInterval", "as long as monsterGroup"}},
        {"wave group",
         [](DataSet& d) {
             R(d, "CheckpointConfig", 2)["monsterGroup"][0] = 999;
         },
         {"CheckpointConfig", "2", "monsterGroup", "wave group 999 does not exist"}},
        {"boss in a stage",
         [](DataSet& d) {
             // Monster 18 is a boss. The wave row is edited, but the fault is filed at stage 2,
             // which uses the wave and may not hold one.
             R(d, "MonsterCreateCfg", 1)["monsterIds"][0] = 18;
         },
         {"CheckpointConfig", "2", "monsterGroup", "holds a boss"}},
        {"drop chance",
         [](DataSet& d) {
             R(d, "CheckpointConfig", 3)["monsterDropProbability"] = 1001;
         },
         {"CheckpointConfig", "3", "monsterDropProbability", "0..1000"}},
        {"drop arrays",
         [](DataSet& d) {
             // The probabilities grow by one entry, yet the mismatch is filed under
             // monsterDropNum, the other array of the pair.
             R(d, "CheckpointConfig", 3)["monsterDropProb"].push_back(1);
         },
         {"CheckpointConfig", "3", "monsterDropNum", "same length"}},
        {"wave counts",
         [](DataSet& d) {
             R(d, "MonsterCreateCfg", 1)["monsterNums"].push_back(1);
         },
         {"MonsterCreateCfg", "1", "monsterNums", "as long as monsterIds"}},
        {"formation room",
         [](DataSet& d) {
             // The count is changed but the fault names formationID, because it is the formation
             // that has too few places.
             R(d, "MonsterCreateCfg", 1)["monsterNums"][0] = 50;
         },
         {"MonsterCreateCfg", "1", "formationID", "places for 50 monsters"}},
        {"formation",
         [](DataSet& d) {
             R(d, "MonsterCreateCfg", 1)["formationID"] = 9;
         },
         {"MonsterCreateCfg", "1", "formationID", "formation 9 does not exist"}},
        // Monsters and bosses.
        {"monster skill",
         [](DataSet& d) {
             // The braces make an array of one number, so the column keeps its type and only the
             // skill is unknown.
             R(d, "MonsterCfg", 3)["skillIDs"] = {77};
         },
         {"MonsterCfg", "3", "skillIDs", "skill 77 does not exist"}},
        {"boss",
         [](DataSet& d) {
             R(d, "ChallengeBossCfg", 1)["bossID"] = 2;
         },
         {"ChallengeBossCfg", "1", "bossID", "not a boss"}},
        {"boss drop",
         [](DataSet& d) {
             R(d, "ChallengeBossCfg", 1)["bossDropID"] = 1;
         },
         {"ChallengeBossCfg", "1", "bossDropID", "chest"}},
        {"wave monster too tough",
         [](DataSet& d) {
             // The number fits an int32 easily as it stands, so the fault concerns a value worked
             // out from it.
             R(d, "MonsterCfg", 5)["baseHP"] = 10000;
         },
         {"MonsterCfg", "5", "baseHP", "int32"}},
        // Mine.
        {"turbo",
         [](DataSet& d) {
             R(d, "ProduceLineCfg", 1)["turbo"] = {30};
         },
         {"ProduceLineCfg", "1", "turbo", "[min, max]"}},
        {"negative diamond step",
         [](DataSet& d) {
             R(d, "ProduceLineCfg", 3)["addDiamod"] = -0.01;
         },
         {"ProduceLineCfg", "3", "addDiamod", "never takes diamonds away"}},
        {"mine turbo that stops the miners",
         [](DataSet& d) {
             // Exactly on the bound: the value has to be above -1, so -1 itself is already
             // refused.
             R(d, "BuffConfig", 4)["atk"] = -1.0;
         },
         {"BuffConfig", "4", "atk", "above -1"}},
        {"summoner miner",
         [](DataSet& d) {
             R(d, "SummonerCfg", 1001)["minerID"] = 40;
         },
         {"SummonerCfg", "1001", "minerID", "miner 40 does not exist"}},
        {"summoner level",
         [](DataSet& d) {
             R(d, "SummonerCfg", 1002)["lv"] = 5;
         },
         {"SummonerCfg", "1002", "lv", "must be 2"}},
        {"shaft castle level",
         [](DataSet& d) {
             // The castle table ends at level 30, so this shaft could not be unlocked at any
             // castle level.
             R(d, "ProduceLineCfg", 20)["unlockBattleLV"] = 31;
         },
         {"ProduceLineCfg", "20", "unlockBattleLV", "highest castle level"}},
        // Player, rebirth, shop, sign-in, talk, tasks.
        {"level experience",
         [](DataSet& d) {
             R(d, "LevelConfig", 10)["exp"] = 0;
         },
         {"LevelConfig", "10", "exp", "above 0"}},
        {"four rebirth bonuses",
         [](DataSet& d) { d.tables["RebornConfig"].erase(4); },
         {"RebornConfig", "-", "-", "five bonuses"}},
        {"rebirth text",
         [](DataSet& d) {
             R(d, "RebornConfig", 2)["tips"] = "more gold";
         },
         {"RebornConfig", "2", "tips", "{0}"}},
        {"shop ids",
         [](DataSet& d) { d.tables["StoreConfig"].erase(5); },
         {"StoreConfig", "-", "id", "exactly ids 1..6"}},
        {"shop quality",
         [](DataSet& d) {
             R(d, "StoreConfig", 1)["quality"][0] = 9;
         },
         {"StoreConfig", "1", "quality", "no hero has quality 9"}},
        {"sign-in days",
         [](DataSet& d) { d.tables["DayRewardConfig"].erase(13); },
         {"DayRewardConfig", "-", "-", "14 rows"}},
        {"sign-in item",
         [](DataSet& d) {
             // Zero is not taken as "no item"; it is looked up like any other id and not found.
             R(d, "DayRewardConfig", 3)["itemId"] = 0;
         },
         {"DayRewardConfig", "3", "itemId", "item 0 does not exist"}},
        {"one talk bubble",
         [](DataSet& d) { d.tables["TalkConfig"] = Json::array({d.tables["TalkConfig"][0]}); },
         {"TalkConfig", "-", "-", "at least 2 rows"}},
        {"daily task thresholds",
         [](DataSet& d) {
             R(d, "TaskConfig", 1)["num"].push_back(200);
         },
         {"TaskConfig", "1", "num", "exactly one threshold"}},
        {"achievement thresholds",
         [](DataSet& d) {
             // The third threshold no longer lies above the second.
             R(d, "TaskConfig", 5)["num"][2] = 2;
         },
         {"TaskConfig", "5", "num", "must ascend"}},
        {"three daily tasks",
         [](DataSet& d) {
             // The table needs four daily rows, and giving one of them another type leaves three.
             // No single row is to blame, so the row is "-".
             R(d, "TaskConfig", 4)["type"] = 2;
         },
         {"TaskConfig", "-", "type", "at least 4 daily rows"}},
        // Scene data.
        {"formation cell",
         [](DataSet& d) { d.scene["GameOtherConfig"]["formation"][0]["pos"][0] = 99; },
         {"GameOtherConfig", "1", "formation", "outside the grid"}},
        {"scene shape",
         [](DataSet& d) { d.scene["GameOtherConfig"].erase("formation"); },
         {"GameOtherConfig", "-", "-", "malformed scene data"}},
        {"buff bar item",
         [](DataSet& d) { d.links["ActiveSkillHandle"]["items"][0]["id"] = 1; },
         {"SceneLinks", "ActiveSkillHandle", "items", "item 1 is not a Buff item"}},
        {"revive buff",
         [](DataSet& d) { d.links["ResurrectionPanel"]["buffID"] = 77; },
         {"SceneLinks", "ResurrectionPanel", "buffID", "buff 77"}},
        {"advert id",
         [](DataSet& d) { d.scene["AD"]["idsMap"]["video_Offline"] = "12"; },
         {"GameOtherConfig", "AD", "idsMap", "13 digits"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damage of one from reaching the next.
        DataSet data = ours();
        c.breakIt(data);
        const auto faults = tablec::Validate(schema(), data);
        const bool named = std::any_of(faults.begin(), faults.end(), [&](const Fault& f) {
            // Table, row and column must match exactly, but the message only has to contain the
            // expected text, so its wording around that text may change.
            return f.table == c.expected.table && f.row == c.expected.row && f.column == c.expected.column &&
                   f.message.find(c.expected.message) != std::string::npos;
        });
        std::string got;
        for (const auto& f : faults)
            got += "\n  " + f.ToString();
        // An expectation, not an assertion, so one missed case does not hide those after it; the
        // full list of faults shows what was reported instead.
        EXPECT_TRUE(named) << "expected " << c.expected.ToString() << "\ngot:" << got;
    }
}

TEST_F(TablecTest, UnreadableSourcesAreFaults) {
    testing_support::TempDir dir;
    // Every table first gets a readable file, so the two spoiled below are the only ones loading
    // can complain about. An empty array is enough, since loading does not apply the validator's
    // rules on content.
    for (const auto& t : schema().tables)
        testing_support::WriteText(dir.path() / (t.type + ".json"), "[]");
    // Cut off inside the first object: the file can be read but not parsed, unlike the one removed
    // next.
    testing_support::WriteText(dir.path() / "HeroConfig.json", "[{\"id\": 1,");
    std::filesystem::remove(dir.path() / "TalkConfig.json");
    std::vector<Fault> faults;
    tablec::LoadDataSet(schema(), dir.path(), {}, {}, faults);
    // An assertion, because the lines below index both entries. They also fix the order of the
    // faults, HeroConfig before TalkConfig.
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].table, "HeroConfig");
    EXPECT_NE(faults[0].message.find("not JSON"), std::string::npos);
    EXPECT_EQ(faults[1].table, "TalkConfig");
    EXPECT_NE(faults[1].message.find("cannot be read"), std::string::npos);
}

}  // namespace
