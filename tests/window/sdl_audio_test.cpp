// Sound through SDL audio, on SDL's dummy driver (no device needed): voices are mixed on the audio
// thread until they end or are stopped.
#include "engine/window/sdl_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/window/window.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::AudioOutput;
using engine::SdlAudioBackend;

class SdlAudioTest : public testing_support::GameTest {
protected:
    // Waits (up to two seconds) until the device has asked for `frames` more frames.
    static bool WaitForFrames(const SdlAudioBackend& b, int64_t frames) {
        // The target is taken from the counter's present reading, so frames mixed before the call
        // do not count towards it.
        int64_t until = b.framesMixed() + frames;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (b.framesMixed() < until) {
            // The limit is wall-clock time because the audio thread, not Step(), moves the
            // counter; a device that stalls gives false instead of hanging the test.
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
};

TEST_F(SdlAudioTest, VoicesPlayUntilTheirEndOrUntilStopped) {
    // SDL picks its driver when audio is opened, so the variable has to be set before the install;
    // the last argument replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(engine::InstallSdlAudio(runtime()));
    auto* backend = dynamic_cast<SdlAudioBackend*>(&AudioOutput::Get().backend());
    ASSERT_NE(backend, nullptr);
    EXPECT_GT(backend->format().frequency, 0);

    auto* go = engine::GameObject::Create("Speaker");
    auto* source = go->AddComponent<engine::AudioSource>();
    source->PlayOneShot(engine::Resources::Load<engine::AudioClip>("AudioTests/Beep"));  // 0.25 s
    source->clip = engine::Resources::Load<engine::AudioClip>("AudioTests/Stereo");      // 0.2 s
    source->loop = true;
    source->Play();
    source->PlayOneShot(engine::Resources::Load<engine::AudioClip>("AudioTests/Click"));  // no samples
    // The beep and the loop make two. The count is read straight after the calls, since the beep
    // lasts only 0.25 s of the device's own time.
    EXPECT_EQ(backend->voicesPlaying(), 2) << "a clip without samples is nothing to hear";
    source->volume = 0.5f;
    Step();  // the level reaches the device
    // Half the frequency in frames is half a second, say 24000 frames at 48000 Hz: longer than the
    // beep's 0.25 s, and over two lengths of the 0.2 s loop, which would also be gone if it did
    // not repeat.
    ASSERT_TRUE(WaitForFrames(*backend, backend->format().frequency / 2));
    EXPECT_EQ(backend->voicesPlaying(), 1) << "the beep is over, the loop plays on";
    source->Stop();
    EXPECT_EQ(backend->voicesPlaying(), 0);
    EXPECT_EQ(AudioOutput::Get().recording(), nullptr);
}

TEST_F(SdlAudioTest, WithoutADeviceSoundsStayRecordedAndThatIsSaidOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(engine::InstallSdlAudio(runtime()));
    // The second attempt fails like the first, but the warning count below must stay at one.
    EXPECT_FALSE(engine::InstallSdlAudio(runtime()));
    EXPECT_NE(AudioOutput::Get().recording(), nullptr);
    EXPECT_EQ(log().Count(engine::LogType::Warning), 1);
    EXPECT_TRUE(log().Contains(engine::LogType::Warning, "No sound"));
    EXPECT_EQ(log().Count(engine::LogType::Error), 0);
}

TEST_F(SdlAudioTest, TheWindowPlaysTheWorldsMusic) {
    if (!engine::DisplayAvailable()) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        // The inner block ends the window's life before the last check, which needs its destructor
        // to have run.
        engine::Window window;
        std::string error;
        ASSERT_TRUE(window.Open(runtime(), {}, &error)) << error;
        auto* backend = dynamic_cast<SdlAudioBackend*>(&AudioOutput::Get().backend());
        ASSERT_NE(backend, nullptr) << "the window brings the sound";
        ASSERT_NE(engine::SceneManager::LoadSceneNow("World"), nullptr);
        EXPECT_EQ(backend->voicesPlaying(), 1);
        Step();
        ASSERT_TRUE(WaitForFrames(*backend, backend->format().frequency / 4));
        EXPECT_EQ(backend->voicesPlaying(), 1) << "the music loops";
    }
    EXPECT_NE(AudioOutput::Get().recording(), nullptr) << "recorded again once the window is closed";
}

}  // namespace
