// The first scene starts the platform services, with the Android side answering from its own thread as in
// the game.
#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "services/analytics/analytics.h"
#include "services/native/channel_settings.h"
#include "services/native/solvin_sdk.h"
#include "tests/services/services_fixture.h"

namespace {

using game::AdManager;

class ServicesBootTest : public testing_support::ServicesTest {};

TEST_F(ServicesBootTest, TheFirstSceneStartsEveryService) {
    // Loads take 0.05 to 0.1 s and one in five fails on average. The fixed seed makes the random
    // draws repeatable.
    engine::AdProfile profile;
    profile.seed = 7;
    profile.loadDelayMin = 0.05;
    profile.loadDelayMax = 0.1;
    profile.loadErrorChance = 0.2;
    ads().UseProfile(profile);
    ads().SetThreading(engine::AdThreading::Threaded);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Boot"), nullptr);
    AdManager* m = AdManager::Instance();
    ASSERT_NE(m, nullptr);
    // WaitIdle after each step lets the advert thread catch up, so the result does not hang on how
    // fast it runs. A slot whose load failed has to be loaded again within these 600 steps.
    for (int i = 0; i < 600; ++i) {
        Step();
        ads().WaitIdle();
    }
    ASSERT_EQ(m->slots().size(), 10u);
    for (const auto& slot : m->slots())
        EXPECT_TRUE(slot->IsLoaded()) << slot->id;
    // Ten slots, yet never more than one load at a time.
    EXPECT_EQ(ads().maxLoadsInFlight(), 1);

    auto params = engine::AndroidDevice::Get().activity().params();
    ASSERT_TRUE(params.has_value());
    EXPECT_EQ(params->objectName, "SolvinSDK");
    EXPECT_EQ(engine::AndroidDevice::Get().analytics().appKey(), game::ChannelSettings::Load()->analyticsKey);

    // The back key, the channel's confirmation, the save, the end.
    engine::InputEvent back;
    back.kind = engine::InputEvent::Kind::KeyDown;
    back.key = engine::KeyCode::Escape;
    engine::Input::Get().Queue(back);
    // Three steps are enough for the key, the channel's answer and the save; the test gives no
    // answer to the dialog itself.
    Step(3);
    EXPECT_TRUE(runtime().QuitRequested());
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "adult.kvs"));
}

}  // namespace
