// The analytics SDK stand-in, the share sheet and the vibration class.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/android_device.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AnalyticsSdk;
using Lines = std::vector<std::string>;

// Line ends are stripped, and a final newline adds no extra element. A file that cannot be opened
// yields an empty list, which the size assertions in the tests then report.
Lines ReadLines(const std::filesystem::path& file) {
    Lines out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The recorder is fetched from the current device at every call, so a test can keep using this
// accessor after Restart.
class PlatformRecordersTest : public testing_support::EngineTest {
protected:
    engine::AnalyticsRecorder& analytics() { return engine::AndroidDevice::Get().analytics(); }
};

TEST_F(PlatformRecordersTest, AnalyticsEventsBecomeJsonLinesInTheOrderGiven) {
    // A fixed time makes the written lines predictable. The clock is not advanced between the
    // events, so all three carry the same stamp, with 250 milliseconds printed as ".250".
    clock().Set({2024, 5, 6, 7, 8, 9, 250});
    AnalyticsSdk::Start("0123456789abcdef01234567", "brisko");
    AnalyticsSdk::OnEvent("game_open");
    AnalyticsSdk::OnEvent(
        "reward_opportunity",
        {{"ad_ready", "1"}, {"scene", "RevivePanel"}, {"level_id", "7"}, {"stage_lv", "3"}});
    AnalyticsSdk::OnEvent("int_opportunity", {{"scene", "ShowUpGoldPanel"}, {"ad_ready", "0"}});

    EXPECT_TRUE(analytics().started());
    EXPECT_EQ(analytics().channelId(), "brisko");
    auto events = analytics().events();
    ASSERT_EQ(events.size(), 3u);
    // An event sent without an attribute list is marked plain; one sent with attributes is not.
    EXPECT_TRUE(events[0].plain);
    EXPECT_FALSE(events[1].plain);
    // Attributes keep the order of the call. The second event starts with ad_ready and the third
    // with scene, which a container sorted by key would not preserve.
    EXPECT_EQ(events[1].attributes[0].first, "ad_ready");
    EXPECT_EQ(events[2].attributes[0].first, "scene");
    EXPECT_EQ(events[0].time, "2024-05-06 07:08:09.250");

    Lines lines = ReadLines(dataDir() / engine::AnalyticsRecorder::kFileName);
    ASSERT_EQ(lines.size(), 3u);
    // The whole line is compared, so the key order time, name, attributes and the absence of
    // spaces are part of the format. A plain event still writes an empty attributes object.
    EXPECT_EQ(lines[0], R"({"time":"2024-05-06 07:08:09.250","name":"game_open","attributes":{}})");
    EXPECT_EQ(lines[1],
              R"({"time":"2024-05-06 07:08:09.250","name":"reward_opportunity","attributes":{"ad_ready":"1",)"
              R"("scene":"RevivePanel","level_id":"7","stage_lv":"3"}})");
    EXPECT_EQ(
        lines[2],
        R"({"time":"2024-05-06 07:08:09.250","name":"int_opportunity","attributes":{"scene":"ShowUpGoldPanel",)"
        R"("ad_ready":"0"}})");
    // The application key never reaches the file.
    for (const auto& line : lines)
        EXPECT_EQ(line.find("0123456789abcdef01234567"), std::string::npos);
}

TEST_F(PlatformRecordersTest, AnalyticsDropsEventsBeforeStartAndLogsOnlyWhenAsked) {
    // No Start has happened yet, so this event leaves only a warning and is not kept for sending
    // later.
    AnalyticsSdk::OnEvent("early");
    EXPECT_TRUE(analytics().events().empty());
    EXPECT_TRUE(
        log().Contains(engine::LogType::Warning, "analytics: \"early\" sent before Start is dropped"));

    AnalyticsSdk::Start("0123456789abcdef01234567", "brisko");
    // Logging is off until SetLogEnabled, but recording does not depend on it: this event counts
    // in the total at the end.
    AnalyticsSdk::OnEvent("quiet", {{"a", "1"}});
    EXPECT_FALSE(log().Contains(engine::LogType::Log, "quiet"));
    AnalyticsSdk::SetLogEnabled(true);
    AnalyticsSdk::OnEvent("loud", {{"a", "2"}});
    // The line is checked in two pieces because the time between them is not set in this test.
    EXPECT_TRUE(log().Contains(engine::LogType::Log, R"(analytics: {"time":)"));
    EXPECT_TRUE(log().Contains(engine::LogType::Log, R"("name":"loud","attributes":{"a":"2"})"));
    AnalyticsSdk::OnEvent("");
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "an event without a name is dropped"));
    // Only "quiet" and "loud" remain; the early event and the one without a name were dropped.
    EXPECT_EQ(analytics().events().size(), 2u);
    // Searching for just the first 16 characters of the key also catches a log message that prints
    // it cut short.
    for (const auto& e : log().entries())
        EXPECT_EQ(e.message.find("0123456789abcdef"), std::string::npos) << e.message;
}

TEST_F(PlatformRecordersTest, AnalyticsFileGrowsAcrossRunsAndSurvivesBadText) {
    AnalyticsSdk::Start("k", "brisko");
    AnalyticsSdk::OnEvent("first", {{"name", "矿工"}});
    // The second Start must append to the file left by the first run. Truncating it would lose
    // "first" and leave one line instead of two.
    Restart();
    AnalyticsSdk::Start("k", "brisko");
    // The literal is split because b is also a hexadecimal digit and would be read as part of the
    // \xff escape. The byte 0xFF cannot occur in valid UTF-8, so a strict JSON writer would refuse
    // the text.
    AnalyticsSdk::OnEvent("second", {{"bytes", std::string("a\xff"
                                                           "b")}});
    Lines lines = ReadLines(dataDir() / engine::AnalyticsRecorder::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    // Each line must parse on its own. How the bad byte is written is left open; only the name of
    // that event is checked.
    for (const auto& line : lines)
        EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    EXPECT_EQ(nlohmann::json::parse(lines[0])["attributes"]["name"], "矿工");
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "second");
}

TEST_F(PlatformRecordersTest, VibrationCallsAreRecordedWithTheirAndroidTypes) {
    using Kind = engine::Vibration::Kind;
    auto misc = engine::AndroidClass::Find(engine::VibrationRecorder::kClassName);
    ASSERT_TRUE(misc);
    misc->CallStatic("Vibrator", {int64_t{300}});
    misc->CallStatic("ContinueVibrator", {std::vector<int64_t>{100, 200, 100}, int32_t{-1}});
    misc->CallStatic("CancelVibrator");
    // An int is not widened to the declared long, so this call throws.
    EXPECT_THROW(misc->CallStatic("Vibrator", {int32_t{300}}),
                 engine::AndroidException);  // a long is declared
    // The pattern alone is not enough, the loop argument is required too. Neither refused call
    // leaves a record, which is why three entries are expected below.
    EXPECT_THROW(misc->CallStatic("ContinueVibrator", {std::vector<int64_t>{1, 2}}),
                 engine::AndroidException);

    auto entries = engine::AndroidDevice::Get().vibration().entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, Kind::Once);
    EXPECT_EQ(entries[0].milliseconds, 300);
    EXPECT_EQ(entries[1].kind, Kind::Pattern);
    EXPECT_EQ(entries[1].pattern, (std::vector<int64_t>{100, 200, 100}));
    EXPECT_EQ(entries[1].loop, -1);
    EXPECT_EQ(entries[2].kind, Kind::Cancel);

    // A class kept from an earlier runtime records on the live one.
    Restart();
    // misc was looked up before Restart, so its handler has to find the recorder at call time and
    // not hold on to the old one. A count of 1 also shows that the new recorder started without
    // the three earlier entries.
    misc->CallStatic("Vibrator", {int64_t{50}});
    ASSERT_EQ(engine::AndroidDevice::Get().vibration().entries().size(), 1u);
    engine::AndroidDevice::Get().classes().Unregister(engine::VibrationRecorder::kClassName);
    EXPECT_EQ(engine::AndroidClass::Find(engine::VibrationRecorder::kClassName), nullptr);
}

TEST_F(PlatformRecordersTest, TheShareSheetRecordsTextsAndPictures) {
    using Kind = engine::SharedItem::Kind;
    engine::TextAsset picture;
    // The identity set here is what the share record reports as the image path.
    picture.SetIdentity("UI/Share/poster");
    engine::ShareSheet::ShareText("helle world");
    engine::ShareSheet::ShareImage(picture);
    auto shares = engine::AndroidDevice::Get().share().entries();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].kind, Kind::Text);
    EXPECT_EQ(shares[0].text, "helle world");
    EXPECT_EQ(shares[1].kind, Kind::Image);
    EXPECT_EQ(shares[1].imagePath, "UI/Share/poster");
}

}  // namespace
