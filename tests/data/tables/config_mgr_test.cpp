#include "data/tables/config_mgr.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "data/tables/config_records.h"
#include "foundation/framework/util.h"
#include "tests/data/tables/table_fixture.h"

namespace {

using game::StarConfig;
using game::TalkConfig;
using nlohmann::json;
using Vessmark::ConfigMgr;
using Vessmark::Util;

ConfigMgr& store() {
    return ConfigMgr::Instance();
}

// A record type that names no table.
struct Unlisted : Vessmark::ConfigRecord<Unlisted> {
    static constexpr std::string_view kTypeName = "Unlisted";
    int value = 0;
    static constexpr auto Columns() { return std::tuple{Vessmark::Col("value", &Unlisted::value)}; }
};

class ConfigMgrTest : public testing_support::TableTest {
protected:
    json Star(int id, int subId, int itemNum) {
        return Row("StarConfig", {{"id", id},
                                  {"sub_id", subId},
                                  {"item", id * 10},
                                  {"itemNum", itemNum},
                                  {"levelLimit", 20},
                                  {"diamod", 50}});
    }
    std::vector<int> Ids(const std::vector<const StarConfig*>& rows) {
        std::vector<int> out;
        for (const auto* r : rows)
            out.push_back(r->id);
        return out;
    }
};

TEST_F(ConfigMgrTest, NonPositiveCountGivesAnEmptyTableWithoutAMessage) {
    for (int count : {0, -5}) {
        SCOPED_TRACE(count);
        game::SingletonRegistry::ResetAllForTests();
        Util::ByteList bytes;
        Util::WriteIntU(bytes, count);
        Util::WriteIntU(bytes, 1);  // bytes of a record that must not be read
        PutBytes("StarConfig", bytes);
        engine::Resources::Get().ClearCache();
        EXPECT_EQ(store().GetConfigSize<StarConfig>(), 0);
        EXPECT_TRUE(store().GetAllConfig<StarConfig>().empty());
        EXPECT_EQ(store().GetConfig<StarConfig>(1), nullptr);
        EXPECT_TRUE(store().FindConfigArray<StarConfig>(0).empty());
    }
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(ConfigMgrTest, DuplicateIdKeepsTheFirstNamesTheSecondAndReadsOnRight) {
    Put("StarConfig", json::array({Star(1, 7, 10), Star(3, 7, 30), Star(3, 7, 99), Star(4, 7, 40)}));
    EXPECT_EQ(store().GetConfigSize<StarConfig>(), 3);
    EXPECT_EQ(store().GetConfig<StarConfig>(3)->itemNum, 30);
    const StarConfig* next = store().GetConfig<StarConfig>(4);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->sub_id, 7);
    EXPECT_EQ(next->item, 40);
    EXPECT_EQ(next->itemNum, 40);
    EXPECT_EQ(next->levelLimit, 20);
    EXPECT_EQ(next->diamod, 50);
    // The dropped record is gone from its group as well.
    EXPECT_EQ(Ids(store().FindConfigArray<StarConfig>(7)), (std::vector<int>{1, 3, 4}));
    ASSERT_EQ(errors.Count("存在重复配置:"), 1);
    EXPECT_EQ(errors.Count("存在重复配置:id:3\n sub_id:7\n item:30\n itemNum:99\n levelLimit:20\n diamod:50"),
              1);
}

TEST_F(ConfigMgrTest, RecordsKeepFileOrderAndGroupsHoldOnlyTheirOwnRows) {
    Put("StarConfig", json::array({Star(205, 2, 1), Star(101, 1, 1), Star(209, 2, 1), Star(102, 1, 1)}));
    EXPECT_EQ(Ids(store().GetAllConfig<StarConfig>()), (std::vector<int>{205, 101, 209, 102}));
    EXPECT_EQ(Ids(store().FindConfigArray<StarConfig>(1)), (std::vector<int>{101, 102}));
    EXPECT_EQ(Ids(store().FindConfigArray<StarConfig>(2)), (std::vector<int>{205, 209}));
    EXPECT_TRUE(store().FindConfigArray<StarConfig>(3).empty());
    EXPECT_EQ(store().FindConfig<StarConfig>(2)->id, 205);
    EXPECT_EQ(store().FindConfig<StarConfig>(3), nullptr);
    // Group members are the table's own records.
    EXPECT_EQ(store().FindConfigArray<StarConfig>(2)[1], store().GetConfig<StarConfig>(209));
}

TEST_F(ConfigMgrTest, TalkRowsCarryNoSubId) {
    // Written by hand: id and tips only, so a reader that expected a sub_id would misalign the second row.
    Util::ByteList bytes;
    Util::WriteIntU(bytes, 2);
    Util::WriteIntU(bytes, 1);
    Util::WriteStringU(bytes, "加油!");
    Util::WriteIntU(bytes, 2);
    Util::WriteStringU(bytes, "ore");
    PutBytes("TalkConfig", bytes);
    ASSERT_EQ(store().GetConfigSize<TalkConfig>(), 2);
    EXPECT_EQ(store().GetConfig<TalkConfig>(1)->tips, "加油!");
    EXPECT_EQ(store().GetConfig<TalkConfig>(2)->tips, "ore");
    EXPECT_EQ(store().GetConfig<TalkConfig>(2)->sub_id, 0);
    EXPECT_EQ(store().FindConfigArray<TalkConfig>(0).size(), 2u);
    EXPECT_TRUE(store().FindConfigArray<TalkConfig>(1).empty());
    EXPECT_EQ(store().GetConfig<TalkConfig>(2)->ToString(), "id:2\n tips:ore");
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(ConfigMgrTest, EachTableIsReadOnceAlsoWhenItsFirstReadFailed) {
    Put("StarConfig", json::array({Star(1, 1, 1)}));
    std::map<std::string, int> loads;
    engine::Resources::Get().SetLoadObserver(
        [&](std::string_view path, std::string_view) { ++loads[std::string(path)]; });
    store().LoadConfig<StarConfig>();
    store().GetConfig<StarConfig>(1);
    store().GetAllConfig<StarConfig>();
    store().FindConfigArray<StarConfig>(1);
    EXPECT_EQ(store().GetConfigSize<StarConfig>(), 1);
    // No resource: one message, then an empty table for the rest of the run.
    EXPECT_EQ(store().GetConfig<game::HeroConfig>(1), nullptr);
    EXPECT_EQ(store().GetConfigSize<game::HeroConfig>(), 0);
    EXPECT_EQ(loads, (std::map<std::string, int>{{"Configs/StarConfig", 1}, {"Configs/HeroConfig", 1}}));
    EXPECT_EQ(errors.Count("加载配置失败:HeroConfig"), 1);
    // No path: the type's name, once.
    EXPECT_EQ(store().GetConfig<Unlisted>(1), nullptr);
    EXPECT_EQ(store().GetConfigSize<Unlisted>(), 0);
    EXPECT_TRUE(store().GetAllConfig<Unlisted>().empty());
    EXPECT_EQ(errors.Count("加载配置失败:Unlisted"), 1);
    EXPECT_EQ(errors.lines().size(), 2u);
}

TEST_F(ConfigMgrTest, TruncatedTableKeepsTheWholeRecordsBeforeTheCut) {
    const auto full = Bytes("StarConfig", json::array({Star(1, 1, 10), Star(2, 1, 20), Star(3, 1, 30)}));
    constexpr size_t kRecord = 6 * 4;  // id, sub_id and four ints
    ASSERT_EQ(full.size(), 4 + 3 * kRecord);
    struct Case {
        size_t keep;  // bytes kept from the start
        int rows;
        bool message;
    } cases[] = {
        {2, 0, true},                    // the count itself is cut
        {4, 0, true},                    // a count of 3 and no record
        {4 + kRecord + 10, 1, true},     // inside the second record
        {4 + 2 * kRecord, 2, true},      // on a record boundary, one record short
        {4 + 3 * kRecord - 1, 2, true},  // the last byte missing
        {full.size(), 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        game::SingletonRegistry::ResetAllForTests();
        errors.Clear();
        engine::Resources::Get().ClearCache();
        PutBytes("StarConfig", std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(c.keep)));
        ASSERT_EQ(store().GetConfigSize<StarConfig>(), c.rows);
        for (int id = 1; id <= c.rows; ++id)
            EXPECT_EQ(store().GetConfig<StarConfig>(id)->itemNum, id * 10);
        EXPECT_EQ(errors.Count("加载配置失败:StarConfig"), c.message ? 1 : 0);
    }
}

// The game reads its tables before the bootstrap starts the logger, with every switch off: the failure of
// our hero table cut to 3,000 bytes reaches standard error at once (the game echoes the engine's log there)
// and the logger's cache when it starts.
TEST_F(ConfigMgrTest, ATableCutShortBeforeTheLoggerStartsStillReachesThePlayer) {
    Vessmark::Log::SetEnabledError(false);
    Vessmark::Log::SetLogCallback(false);
    auto heroes = Bytes("HeroConfig", testing_support::ReadJsonFile(testing_support::ContentDir() /
                                                                    "tables/HeroConfig.json"));
    ASSERT_GT(heroes.size(), 3000u);
    heroes.resize(3000);
    PutBytes("HeroConfig", heroes);
    engine::LogStream::SetEcho(true);
    testing::internal::CaptureStderr();
    const int rows = store().GetConfigSize<game::HeroConfig>();
    const std::string echoed = testing::internal::GetCapturedStderr();
    engine::LogStream::SetEcho(false);
    EXPECT_GT(rows, 0) << "the whole records before the cut are kept";
    EXPECT_NE(echoed.find("] [Error] 加载配置失败:HeroConfig (record " + std::to_string(rows + 1)),
              std::string::npos)
        << echoed;
    EXPECT_EQ(Vessmark::Log::Cache(), "");

    Vessmark::Log::SetEnabledError(true);
    Vessmark::Log::SetCacheSize(4096);
    Vessmark::Log::Initialize();
    EXPECT_NE(Vessmark::Log::Cache().find("[Error] 加载配置失败:HeroConfig"), std::string::npos);
}

TEST_F(ConfigMgrTest, CountAboveTheRecordsIsReportedAndBytesPastTheCountAreNotRead) {
    auto bytes = Bytes("StarConfig", json::array({Star(1, 1, 10), Star(2, 1, 20), Star(3, 1, 30)}));
    bytes[0] = 200;  // says 200 records
    PutBytes("StarConfig", bytes);
    EXPECT_EQ(store().GetConfigSize<StarConfig>(), 3);
    EXPECT_EQ(errors.Count("加载配置失败:StarConfig"), 1);

    game::SingletonRegistry::ResetAllForTests();
    errors.Clear();
    engine::Resources::Get().ClearCache();
    bytes[0] = 2;
    bytes.push_back(0xFF);  // trailing garbage
    PutBytes("StarConfig", bytes);
    EXPECT_EQ(store().GetConfigSize<StarConfig>(), 2);
    EXPECT_TRUE(errors.lines().empty());
}

TEST_F(ConfigMgrTest, GarbageTablesAreReportedNotFollowed) {
    // Random bytes in every table, read through the root record's nested reads: counts, string lengths and
    // array counts that point past the data must end in a logged failure, never in a read past the bytes.
    std::mt19937 random(7);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        game::SingletonRegistry::ResetAllForTests();
        engine::Resources::Get().ClearCache();
        for (const auto& t : testing_support::TableSchema().tables) {
            std::vector<uint8_t> bytes(random() % 64);
            for (auto& b : bytes)
                b = static_cast<uint8_t>(random());
            if (bytes.size() >= 4 && round % 2) bytes[3] = 0;  // a small count, so records are tried
            PutBytes(t.type, bytes);
        }
        store().GetConfig<game::GameConfig>(1);
        store().LoadConfig<game::DayRewardConfig>();
        for (const auto* hero : store().GetAllConfig<game::HeroConfig>())
            EXPECT_EQ(store().GetConfig<game::HeroConfig>(hero->id), hero);
    }
    EXPECT_GT(errors.Count("加载配置失败:"), 0);
}

TEST_F(ConfigMgrTest, NoCacheReadLeavesTheStoreAlone) {
    Put("StarConfig", json::array({Star(4, 1, 1), Star(4, 1, 2), Star(5, 1, 3)}));
    Vessmark::ConfigTable table = store().LoadConfigNoCache<StarConfig>();
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.Get<StarConfig>(4)->itemNum, 1);
    EXPECT_EQ(errors.Count("存在重复配置:id:4"), 1);
    EXPECT_FALSE(store().IsLoaded<StarConfig>());
}

}  // namespace
