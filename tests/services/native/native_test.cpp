// The channel SDK bridge, the store page, the share sheet and vibration against the simulated Android side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/platform/simulated_activity.h"
#include "engine/resources/resources.h"
#include "services/native/comment.h"
#include "services/native/misc.h"
#include "services/native/share.h"
#include "services/native/solvin_sdk.h"
#include "tests/services/services_fixture.h"

namespace {

using engine::LogType;
using engine::SimulatedActivity;
using game::PlayerData;
using game::SolvinSDK;

class NativeTest : public testing_support::ServicesTest {
protected:
    SimulatedActivity& activity() { return engine::AndroidDevice::Get().activity(); }
    // Holds the key down for one step and releases it in the next, so that a second call counts as
    // a new press. One call therefore moves the game two steps on.
    void PressBack() {
        engine::InputEvent down;
        down.kind = engine::InputEvent::Kind::KeyDown;
        down.key = engine::KeyCode::Escape;
        engine::Input::Get().Queue(down);
        engine::InputEvent up = down;
        up.kind = engine::InputEvent::Kind::KeyUp;
        Step();
        engine::Input::Get().Queue(up);
        Step();
    }
};

TEST_F(NativeTest, TheChannelGetsItsStartParametersAtCreation) {
    Make<SolvinSDK>("SDK", [](SolvinSDK& s) { s.isDebug = true; });
    auto params = activity().params();
    ASSERT_TRUE(params.has_value());
    // The channel is told the name of the game object and the method to send its messages to, so
    // the object name follows the one given to Make.
    EXPECT_EQ(params->objectName, "SDK");
    EXPECT_EQ(params->methodName, "OnSolvinMsg");
    EXPECT_TRUE(params->debug);
    EXPECT_NE(SolvinSDK::Instance(), nullptr);
}

TEST_F(NativeTest, OnlyTheChannelsConfirmationEndsTheGameAndTheSaveComesFirst) {
    // The dialog waits for AnswerExitDialog, which lets the test press back again before any
    // answer.
    activity().SetExitDialog(SimulatedActivity::ExitDialog::StayOpen);
    Make<SolvinSDK>("SolvinSDK", [](SolvinSDK& s) { s.isDebug = true; });
    PlayerData::Instance().SetPlayerLevel(9);
    // The back key twice before the channel answers: two dialogs asked for, nothing ends.
    PressBack();
    PressBack();
    EXPECT_EQ(activity().CallCount("exit"), 2);
    EXPECT_TRUE(activity().AnswerExitDialog(false));
    for (const char* other : {"ON_LOGIN_SUCC_OFFLINE", "ON_LOGIN_SUCC_ONLINE", "ON_LOGIN_FAILED", "whatever"})
        activity().SendChannelMessage(other);
    // Gives the messages time to arrive before checking that none of them ended the game.
    Step(2);
    EXPECT_FALSE(runtime().QuitRequested());
    // Changing the player level alone has not written the save file, so the file found later comes
    // from the exit.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "adult.kvs"));
    EXPECT_TRUE(log().Contains(LogType::Error, "SolvinSDK: ON_EXIT_CANCELED"));
    EXPECT_TRUE(log().Contains(LogType::Error, "SolvinSDK: whatever"));

    PressBack();
    EXPECT_TRUE(activity().AnswerExitDialog(true));
    Step();
    EXPECT_TRUE(runtime().QuitRequested());
    // What the player had is on disk.
    game::SingletonRegistry::ResetAllForTests();
    // The singletons were reset, so level 9 can only be read back from the file.
    PlayerData::Instance().SetKvsSetting("adult.kvs");
    EXPECT_EQ(PlayerData::Instance().GetPlayerLevel(), 9);
}

TEST_F(NativeTest, TheStorePageOpensWithAViewIntentOnTheGamesLink) {
    EXPECT_TRUE(game::Comment::Instance()->Send());
    auto intents = activity().startedIntents();
    ASSERT_EQ(intents.size(), 1u);
    EXPECT_EQ(intents[0].action, SimulatedActivity::kActionView);
    EXPECT_EQ(intents[0].data, "market://details?id=" + runtime().options().identifier);

    // Without the Uri class no intent can be built: Send logs an error and returns false instead
    // of throwing, and the count of started intents stays at one.
    engine::AndroidDevice::Get().classes().Unregister("android.net.Uri");
    EXPECT_FALSE(game::Comment::Instance()->Send());
    EXPECT_TRUE(log().Contains(LogType::Error, "store page could not be opened"));
    EXPECT_EQ(activity().startedIntents().size(), 1u);
}

TEST_F(NativeTest, ShareSendsTheTextElseThePictureElseNothing) {
    auto& sheet = engine::AndroidDevice::Get().share();
    auto* share = game::Share::Instance();
    auto* picture = engine::Resources::Load<engine::Sprite>("UI/Sprites/gold");
    ASSERT_NE(picture, nullptr);
    // Text and picture are both set for the first Send, and the text wins. Clearing msg lets the
    // picture through, and with neither left the third Send adds no entry, hence two items from
    // three calls.
    share->image = picture;
    share->Send();  // the default text
    share->msg.clear();
    share->Send();
    share->image = nullptr;
    share->Send();
    auto items = sheet.entries();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].kind, engine::SharedItem::Kind::Text);
    EXPECT_EQ(items[0].text, "helle world");
    EXPECT_EQ(items[1].kind, engine::SharedItem::Kind::Image);
    EXPECT_EQ(items[1].imagePath, "UI/Sprites/gold");
}

TEST_F(NativeTest, VibrationsOnTheGameClock) {
    auto& v = engine::AndroidDevice::Get().vibration();
    game::Misc::Vibrator(0.3f);
    StepSeconds(0.2);
    game::Misc::Vibrator(0.3f);  // within 0.3 s: ignored
    StepSeconds(0.15);
    // Now 0.35 s after the first vibration, past its 0.3 s, so this one is accepted. The call at
    // 0.2 s was not.
    game::Misc::Vibrator(0.25f);
    game::Misc::ContinueVibrator({0.5f}, 0);  // too short: ignored
    // Runs at the same game time as the vibration before it, so a pattern is not held back by the
    // running cooldown.
    game::Misc::ContinueVibrator({0.1f, 0.25f, 0.0333f}, -1);
    game::Misc::CancelVibrator();
    auto calls = v.entries();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, engine::Vibration::Kind::Once);
    EXPECT_EQ(calls[0].milliseconds, 300);
    EXPECT_EQ(calls[1].milliseconds, 250);
    EXPECT_EQ(calls[2].kind, engine::Vibration::Kind::Pattern);
    // Seconds become whole milliseconds: 0.0333 s is 33.3 ms and ends as 33.
    EXPECT_EQ(calls[2].pattern, (std::vector<int64_t>{100, 250, 33}));
    EXPECT_EQ(calls[2].loop, -1);
    EXPECT_EQ(calls[3].kind, engine::Vibration::Kind::Cancel);
    // The cooldown is the length of the last accepted single vibration, still 0.25 after the
    // pattern and the cancel.
    EXPECT_FLOAT_EQ(game::MiscState::Instance().cd, 0.25f);
}

TEST_F(NativeTest, AMissingVibrationClassIsReportedAndRaised) {
    engine::AndroidDevice::Get().classes().Unregister(game::Misc::kClassName);
    // Unlike the store page, which returns false, a missing class here is both logged and thrown
    // to the caller.
    EXPECT_THROW(game::Misc::CancelVibrator(), engine::Exception);
    EXPECT_TRUE(log().Contains(LogType::Error, "com.vorn.Misc.MiscHelp"));
}

}  // namespace
