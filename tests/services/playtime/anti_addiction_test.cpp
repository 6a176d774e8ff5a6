// The play-time limit for both roles: the counter, the stop of earnings, the notices and their texts.
#include "services/playtime/anti_addiction.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/ui_manager.h"
#include "services/playtime/anti_addiction_panel.h"
#include "tests/services/services_fixture.h"

namespace {

using game::AntiAddiction;
using game::AntiAddictionPanel;
using game::PlayerData;
using game::Role;

class AntiAddictionTest : public testing_support::ServicesTest {
protected:
    // The component as the head-up display holds it, with its clock, for a player of the role who has
    // played `minutes` today.
    AntiAddiction* Start(Role role, int minutes) {
        auto& pd = PlayerData::Instance();
        pd.SetRole(role);
        pd.SetAntiTime(minutes);
        auto* canvas = engine::CreateCanvas("HUD", 0);
        auto* clock = engine::CreateUIObject("Clock", canvas->transform())->AddComponent<engine::Text>();
        return Make<AntiAddiction>("AntiAddiction", [&](AntiAddiction& a) { a.anti_time = clock; });
    }
    // The next tick of the counter (one minute of game clock).
    void Minute() { StepSeconds(60, 0.5); }
    AntiAddictionPanel* Notice() {
        auto* p = Vessmark::UIManager::Instance()->FindUI<AntiAddictionPanel>();
        return p && p->gameObject()->activeInHierarchy() ? p : nullptr;
    }
    void Close(AntiAddictionPanel* p) { p->btn->Press(); }
    int Minutes() { return PlayerData::Instance().GetAntiTime(); }
    bool Stopped() { return PlayerData::Instance().StopEarning; }
};

TEST_F(AntiAddictionTest, EarningsStopAtTheTickTo180Minutes) {
    AntiAddiction* a = Start(Role::Child, 179);
    EXPECT_FALSE(Stopped());
    EXPECT_EQ(a->anti_time->text, "02:59");
    StepSeconds(59, 0.5);
    EXPECT_EQ(Minutes(), 179);
    Minute();
    EXPECT_EQ(Minutes(), 180);
    EXPECT_TRUE(Stopped());
    EXPECT_EQ(a->anti_time->text, "03:00");
    // The save store ignores income from now on.
    auto& pd = PlayerData::Instance();
    const double gold = pd.GetGold2();
    pd.AddGold(500);
    EXPECT_EQ(pd.GetGold2(), gold);
}

TEST_F(AntiAddictionTest, EveryFullHourOpensTheNotice) {
    struct Case {
        int from;
        int hours;
        const char* text;
        bool closes;
    };
    const Case cases[] = {
        {59, 1, "您已累计在线1小时，请合理安排游戏时间。", true},
        {119, 2, "您已累计在线2小时，请合理安排游戏时间。", true},
        {179, 3, "您已累计在线3小时，您已进入疲劳游戏时间，游戏部分功能不开放，游戏收益为0，请您下线休息。",
         true},
        {239, 4, "您已累计在线4小时，您已进入疲劳游戏时间，游戏部分功能不开放，游戏收益为0，请您下线休息。",
         true},
        {299, 5, "您已累计在线5小时，您已进入不健康游戏时间，游戏部分功能不开放，游戏收益为0，请下线休息。",
         false},
        {359, 6, "您已累计在线5小时，您已进入不健康游戏时间，游戏部分功能不开放，游戏收益为0，请下线休息。",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        Restart();
        game::SingletonRegistry::ResetAllForTests();
        PlayerData::Instance().SetKvsSetting("adult.kvs");
        Start(Role::Child, c.from);
        // 359 minutes open the 5-hour notice at start already, which cannot be closed; the tick shows the
        // same panel again.
        EXPECT_EQ(Notice() != nullptr, c.from >= 300);
        Minute();
        AntiAddictionPanel* p = Notice();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->text->text, c.text);
        EXPECT_EQ(Vessmark::UIManager::Instance()->FindUILayerInfo(p), 4);
        EXPECT_TRUE(Vessmark::UIManager::Instance()->mask()->activeSelf());
        // Clicked the way a player clicks it.
        engine::EventSystem::Get().Click(p->btn->gameObject());
        Step();
        EXPECT_EQ(Notice() == nullptr, c.closes);
    }
}

TEST_F(AntiAddictionTest, StartingAfter300MinutesOpensTheNoticeAtOnce) {
    Start(Role::Child, 359);
    AntiAddictionPanel* p = Notice();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->text->text, AntiAddictionPanel::NoticeText(5));
    // No listener: the button does nothing.
    EXPECT_EQ(p->btn->onClick.listenerCount(), 0);
    Close(p);
    EXPECT_NE(Notice(), nullptr);
    EXPECT_TRUE(Stopped());

    Restart();
    game::SingletonRegistry::ResetAllForTests();
    PlayerData::Instance().SetKvsSetting("adult.kvs");
    Start(Role::Child, 299);
    EXPECT_EQ(Notice(), nullptr);
    // The clock's button opens it on request, with the hours so far.
    AntiAddiction::Instance()->OnOpenAni();
    ASSERT_NE(Notice(), nullptr);
    EXPECT_EQ(Notice()->text->text, AntiAddictionPanel::NoticeText(4));
}

TEST_F(AntiAddictionTest, NothingOfItForAnAdult) {
    PlayerData::Instance().StopEarning = true;
    AntiAddiction* a = Start(Role::Adult, 359);
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_FALSE(Stopped());
    for (int i = 0; i < 3; ++i)
        Minute();
    EXPECT_EQ(Minutes(), 359);
    EXPECT_EQ(Notice(), nullptr);
    EXPECT_FALSE(Stopped());
    a->OnOpenAni();
    EXPECT_EQ(Notice(), nullptr);
    auto& pd = PlayerData::Instance();
    const double gold = pd.GetGold2();
    pd.AddGold(500);
    EXPECT_EQ(pd.GetGold2(), gold + 500);
}

TEST_F(AntiAddictionTest, TheClockShowsHoursAndMinutes) {
    EXPECT_EQ(AntiAddiction::ClockText(0), "00:00");
    EXPECT_EQ(AntiAddiction::ClockText(65), "01:05");
    EXPECT_EQ(AntiAddiction::ClockText(179), "02:59");
    EXPECT_EQ(AntiAddiction::ClockText(600), "010:00");
    EXPECT_EQ(AntiAddictionPanel::NoticeText(0), "您已累计在线0小时，请合理安排游戏时间。");
    EXPECT_EQ(AntiAddictionPanel::NoticeText(-1), AntiAddictionPanel::NoticeText(5));
}

}  // namespace
