// Every record type read back from tables written by the table compiler's writer: the compiler works from
// the schema, the records from their own column lists, so a column out of order, a float read as a double
// or a missing column shows up as a wrong value.
#include "data/tables/config_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <type_traits>

#include "tests/data/tables/table_fixture.h"

namespace {

using namespace game;
using nlohmann::json;
using Vessmark::ConfigMgr;

using Sources = std::map<std::string, json>;

// Primary template: a type that is not a group has no Row alias, so Row may only be named where
// value is known to be true.
template <class M>
struct IsGroup : std::false_type {};
// Matches a group of any record type and exposes that type as Row, which tells ExpectColumn which
// target table to look in.
template <class R>
struct IsGroup<Vessmark::Group<R>> : std::true_type {
    using Row = R;
};

// The column's value against the source value; groups against the source rows of their target table.
template <class M>
void ExpectColumn(const M& value, const json& expected, const Sources& sources, const std::string& where) {
    // The trace adds the table, row and column to a failure, since the EXPECT lines below are
    // shared by all column types.
    SCOPED_TRACE(where);
    // M is a template parameter, so the branches not taken are discarded uninstantiated. That lets
    // the group branch name Row and the last branch call get<M>() without either having to compile
    // for the other types.
    if constexpr (IsGroup<M>::value) {
        using R = typename IsGroup<M>::Row;
        std::vector<const R*> rows;
        // sources must hold the group's target table as well as the table under test, because at()
        // throws when the key is absent.
        for (const json& r : sources.at(std::string(R::kTypeName))) {
            // The source holds the group's key as a plain number, and the expected members are the
            // rows whose sub_id equals it, in file order. A source row without a sub_id counts as
            // 0, the value its record has. Key 3, for example, selects each row with sub_id 3.
            if (r.value("sub_id", 0) == expected.get<int>())
                rows.push_back(ConfigMgr::Instance().GetConfig<R>(r["id"].get<int>()));
        }
        // Without this an unresolved group would pass, as an empty value equals an empty expected
        // list. A key that matches no source row therefore fails here.
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(value, rows);  // the same record objects as in the target table
    } else if constexpr (std::is_enum_v<M>) {
        EXPECT_EQ(static_cast<int>(value), expected.get<int>());
    } else if constexpr (std::is_same_v<M, float>) {
        // The JSON number is a double, so it is narrowed first: 0.1 and 0.1f are different values,
        // and comparing them directly would fail for a correct record.
        EXPECT_EQ(value, static_cast<float>(expected.get<double>()));
    } else if constexpr (std::is_same_v<M, std::vector<float>>) {
        std::vector<float> e;
        for (const json& x : expected)
            e.push_back(static_cast<float>(x.get<double>()));
        EXPECT_EQ(value, e);
    } else {
        EXPECT_EQ(value, expected.get<M>());
    }
}

// Builds the full column order of T. The keys id and sub_id are not part of Columns(), so they are
// put in front by hand, and the fold over the tuple then appends the other names from left to
// right.
template <class T>
std::vector<std::string> ColumnNames() {
    std::vector<std::string> names{"id"};
    if (T::kHasSubId) names.emplace_back("sub_id");
    std::apply([&](const auto&... c) { (names.emplace_back(c.name), ...); }, T::Columns());
    return names;
}

// Reads all records of T and compares them, column by column, with the source rows.
template <class T>
void ExpectTable(const std::string& type, const Sources& sources) {
    SCOPED_TRACE(type);
    // A failed ASSERT returns from this function only, so the caller goes on to the next table.
    const tablec::TableSchema* schema = testing_support::TableSchema().Find(type);
    ASSERT_NE(schema, nullptr);
    std::vector<std::string> schemaNames;
    for (const auto& c : schema->columns)
        schemaNames.push_back(c.name);
    // Order matters as well as spelling: a row is stored as bare values without names, so a
    // swapped pair would be read into the wrong members.
    EXPECT_EQ(ColumnNames<T>(), schemaNames);
    EXPECT_EQ(T::kConfigInfo.Path(), "Configs/" + type);
    EXPECT_EQ(T::kConfigInfo.Path(), schema->path);

    const json& rows = sources.at(type);
    const auto records = ConfigMgr::Instance().GetAllConfig<T>();
    // Records come back in file order, so index i pairs record and source row. The sizes must
    // agree before the loop indexes records; a dropped row, such as one with a repeated id, would
    // show up here.
    ASSERT_EQ(records.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const T& r = *records[i];
        const json& row = rows[i];
        const std::string where = type + " row " + std::to_string(i + 1);
        EXPECT_EQ(r.id, row["id"].get<int>()) << where;
        EXPECT_EQ(r.sub_id, row.value("sub_id", 0)) << where;
        // Applies each column's member pointer to the record, from which ExpectColumn deduces the
        // column type. The row is a const json, whose operator[] needs the key to exist, so a
        // source row must carry every column of T.
        std::apply(
            [&](const auto&... c) {
                (ExpectColumn(r.*(c.member), row[std::string(c.name)], sources,
                              where + " " + std::string(c.name)),
                 ...);
            },
            T::Columns());
    }
}

// Hides the record type behind a function, so tables of different types fit in one list.
struct TableCase {
    std::string type;
    std::function<void(const Sources&)> check;
};

template <class T>
TableCase Case() {
    return {std::string(T::kTypeName),
            [](const Sources& s) { ExpectTable<T>(std::string(T::kTypeName), s); }};
}

// A new record type has to be added here by hand; the count checks in the first test fail if the
// schema grows and this list does not.
const std::vector<TableCase>& AllTables() {
    static const std::vector<TableCase> cases{
        Case<BattlefieldCfg>(),   Case<BattleFiledPosCfg>(), Case<BuffConfig>(),     Case<ChallengeBossCfg>(),
        Case<CheckpointConfig>(), Case<DayRewardConfig>(),   Case<GameConfig>(),     Case<GrowthConfig>(),
        Case<HeroConfig>(),       Case<ItemConfig>(),        Case<LevelConfig>(),    Case<MinerCfg>(),
        Case<MonsterCfg>(),       Case<MonsterCreateCfg>(),  Case<ProduceLineCfg>(), Case<RebornConfig>(),
        Case<SkillConfig>(),      Case<StarConfig>(),        Case<StoreConfig>(),    Case<SummonerCfg>(),
        Case<TalkConfig>(),       Case<TaskConfig>()};
    return cases;
}

class ConfigRecordsTest : public testing_support::TableTest {};

TEST_F(ConfigRecordsTest, EveryRecordTypeReadsBackWhatTheCompilerWrote) {
    // Our whole data set, written afresh.
    Sources sources;
    // All tables are written before the first check, because reading one table also reads those
    // its groups point to. Checking inside this loop would meet targets not yet written.
    for (const auto& t : testing_support::TableSchema().tables) {
        sources[t.type] =
            testing_support::ReadJsonFile(testing_support::ContentDir() / "tables" / (t.type + ".json"));
        Put(t.type, sources[t.type]);
    }
    ASSERT_EQ(AllTables().size(), 22u);
    ASSERT_EQ(testing_support::TableSchema().tables.size(), 22u);
    for (const TableCase& c : AllTables())
        c.check(sources);
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(ConfigRecordsTest, EdgeValuesReadBackExactly) {
    // Values our data set does not use: negatives, extremes, precision, empty and non-ASCII text.
    Sources sources;
    // The minimum int is spelled as a subtraction because 2147483648 does not fit an int. In
    // single precision, 1e-45 rounds to the smallest positive float, and 16777217 (2^24 + 1) has
    // no exact form and becomes 16777216.
    sources["BuffConfig"] =
        json::array({Row("BuffConfig", {{"id", 1},
                                        {"type", -2147483647 - 1},
                                        {"groupId", 2147483647},
                                        {"tips", "无敌 \"quoted\"\n"},
                                        {"duration", 0.1},
                                        {"atk", -3.4e38},
                                        {"hp", -1},
                                        {"effects", {"", "Effect/A", "效果"}}}),
                     Row("BuffConfig", {{"id", 2}, {"moveSpeed", 1e-45}, {"interval", 16777217.0}})});
    // 9007199254740992 is 2^53, the end of the range in which a double holds every whole number.
    sources["SummonerCfg"] = json::array(
        {Row("SummonerCfg",
             {{"id", 1001}, {"sub_id", 1}, {"upgradeGold", 0.1}, {"minerOutput", 9007199254740992.0}}),
         Row("SummonerCfg", {{"id", 1002}, {"sub_id", 1}, {"upgradeGold", -2.5e15}, {"cd", 0.3}})});
    sources["CheckpointConfig"] = json::array(
        {Row("CheckpointConfig", {{"id", 1}, {"monsterGroup", {3, -1, 0}}, {"groupInterval", {0.1, 12.0}}}),
         Row("CheckpointConfig", {{"id", 2}})});
    for (const auto& [type, rows] : sources)
        Put(type, rows);
    ExpectTable<BuffConfig>("BuffConfig", sources);
    ExpectTable<SummonerCfg>("SummonerCfg", sources);
    ExpectTable<CheckpointConfig>("CheckpointConfig", sources);
    // Single precision where the column is float, double where it is double.
    EXPECT_EQ(ConfigMgr::Instance().GetConfig<BuffConfig>(1)->duration, 0.1f);
    // A value that had passed through a float would come back as about 0.1000000015 and fail this
    // comparison.
    EXPECT_EQ(ConfigMgr::Instance().GetConfig<SummonerCfg>(1001)->upgradeGold, 0.1);
    EXPECT_EQ(ConfigMgr::Instance().GetConfig<BuffConfig>(2)->interval, 16777216.0f);
}

TEST_F(ConfigRecordsTest, TextFormNamesEveryColumnAndLabelsArraysAndGroups) {
    Put("StarConfig",
        json::array(
            {Row("StarConfig",
                 {{"id", 301}, {"sub_id", 3}, {"itemNum", 10}, {"levelLimit", 20}, {"diamod", 50}})}));
    // The growth table exists but has no rows, so the hero's growth group resolves to an empty
    // one.
    Put("GrowthConfig", json::array());
    Put("HeroConfig", json::array({Row("HeroConfig", {{"id", 1},
                                                      {"sub_id", 1},
                                                      {"type", 2},
                                                      {"name", "Ann"},
                                                      {"res", {"a", "b"}},
                                                      {"baseSpeed", 1.5},
                                                      {"starConfig", 3}})}));
    Put("SummonerCfg",
        json::array(
            {Row("SummonerCfg", {{"id", 1001}, {"sub_id", 1}, {"upgradeGold", 2.5e15}, {"cd", 0.1}})}));
    EXPECT_EQ(ConfigMgr::Instance().GetConfig<StarConfig>(301)->ToString(),
              "id:301\n sub_id:3\n item:0\n itemNum:10\n levelLimit:20\n diamod:50");
    // Arrays and groups print their element type and [], not their contents: res holds two strings
    // and still gives string[]. An empty string leaves nothing after the colon, as in info.
    EXPECT_EQ(
        ConfigMgr::Instance().GetConfig<HeroConfig>(1)->ToString(),
        "id:1\n sub_id:1\n type:2\n quality:0\n res:string[]\n uiRes:string[]\n name:Ann\n icon:string[]\n"
        " battle_icon:string[]\n info:\n baseHp:0\n baseAttack:0\n baseSpeed:1.5\n baseStar:0\n itemID:0\n"
        " itemNum:0\n starConfig:StarConfig[]\n growthConfig:GrowthConfig[]");
    // Large doubles print all their digits, so 2.5e15 has no exponent, while 0.1 prints in its
    // short form.
    EXPECT_EQ(
        ConfigMgr::Instance().GetConfig<SummonerCfg>(1001)->ToString(),
        "id:1001\n sub_id:1\n lv:0\n res:\n upgradeGold:2500000000000000\n upgradeAd:0\n cd:0.1\n maxNum:0\n"
        " minerID:0\n minerOutput:0\n capaciity:0\n icon:");
    // The hero's star key resolved into the star rows.
    ASSERT_EQ(ConfigMgr::Instance().GetConfig<HeroConfig>(1)->starConfig.size(), 1u);
    EXPECT_EQ(ConfigMgr::Instance().GetConfig<HeroConfig>(1)->starConfig[0]->id, 301);
    EXPECT_TRUE(ConfigMgr::Instance().GetConfig<HeroConfig>(1)->growthConfig.empty());
}

}  // namespace
