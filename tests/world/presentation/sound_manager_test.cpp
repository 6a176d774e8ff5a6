// The audio manager and its scene form: volumes in the mixer and the preferences, clips by name, the
// music fade, the random next track, CloseAudio. Fixed step 1/64 s, the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "engine/save/player_prefs.h"
#include "engine/time/random.h"
#include "tests/support/game_fixture.h"
#include "world/presentation/close_audio.h"
#include "world/presentation/sound_manager.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;
using engine::LogType;
using engine::Resources;
using game::AudioGroup;
using game::AudioManager;
using game::SoundManager;

constexpr double kStep = 1.0 / 64.0;

// Turns a mixer level into the linear factor a voice is played with: -10 dB gives about 0.316, and
// -50 dB about 0.0032.
float Gain(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

class SoundManagerTest : public testing_support::GameTest {
protected:
    // A manager on a new object; `setup` runs before it wakes.
    SoundManager* Make(const std::function<void(SoundManager*)>& setup = {}) {
        auto* go = GameObject::Create("Sound");
        // Adding a component to an active object would wake it at once. Keeping the object
        // inactive lets `setup` fill fields such as the mixer or the default volumes before Init
        // reads them.
        go->SetActive(false);
        auto* m = go->AddComponent<SoundManager>();
        if (setup) setup(m);
        go->SetActive(true);
        return m;
    }
    static AudioMixer* GameMixer() { return Resources::Load<AudioMixer>(AudioManager::kMixerPath); }
    static float Db(const char* parameter) {
        // 999 lies far outside the -50 to 0 dB range the tests expect, so a value that was not
        // filled in cannot pass for a real level.
        float db = 999;
        EXPECT_TRUE(GameMixer()->GetFloat(parameter, db)) << parameter;
        return db;
    }
    static AudioClip* Clip(const char* name) { return Resources::Load<AudioClip>(name); }
    // The pointer is used unchecked, so the fixture has to run with the recording backend.
    static engine::RecordingAudioBackend& Rec() { return *engine::AudioOutput::Get().recording(); }
    // The voices started of a clip, in order.
    static std::vector<engine::AudioVoice> VoicesOf(const std::string& clip) {
        std::vector<engine::AudioVoice> out;
        for (const auto& v : Rec().played) {
            if (v.clip == clip) out.push_back(v);
        }
        return out;
    }
    void StepFrames(int n) { Step(n, kStep); }
};

TEST_F(SoundManagerTest, InitLoadsTheMixerAndRoutesTwoNewSources) {
    auto* m = Make();
    ASSERT_EQ(m->mixer.get(), GameMixer());
    // The order matters here: the interface source is added first and the music source second.
    auto sources = m->gameObject()->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(m->uiEffectTeller.get(), sources[0]);
    EXPECT_EQ(m->backgroundTeller.get(), sources[1]);
    EXPECT_EQ(m->uiEffectTeller->outputAudioMixerGroup->path(), "Master/UI");
    EXPECT_EQ(m->backgroundTeller->outputAudioMixerGroup->path(), "Master/Background");
    // Waking sets up routing, but the mixer receives the volumes at the start, in the first frame.
    // That is why the tests that check levels step one frame after Make.
    EXPECT_FLOAT_EQ(m->UIVolume(), 0.8f) << "the defaults until the start";
    EXPECT_EQ(AudioManager::Instance(), m);
    EXPECT_EQ(GameObject::Find("SuperManager"), nullptr) << "found, not made";
    EXPECT_EQ(log().Count(LogType::Error), 0);
}

TEST_F(SoundManagerTest, TheStartAppliesTheSavedVolumesOrTheDefaults) {
    struct Case {
        const char* name;
        float savedEffect;  // < 0: none saved
        float uiDefault;
        float effect, ui, background;  // decibels after the start
    };
    // The expected levels follow 50 x volume - 50: 0.8 gives -10 dB, 0.5 gives -25 dB and 0.3
    // gives -35 dB.
    const Case cases[] = {
        {"first launch", -1, 0.8f, -10, -10, -10},
        {"the scene's own default", -1, 0.5f, -10, -25, -10},
        {"a saved volume wins", 0.3f, 0.8f, -35, -10, -10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Preferences outlive a restart, as the end of this test relies on, so each case has to
        // clear what the one before it saved.
        engine::PlayerPrefs::Get().DeleteAll();
        if (c.savedEffect >= 0) engine::PlayerPrefs::Get().SetFloat("EffectVolume", c.savedEffect);
        auto* m = Make([&](SoundManager* s) { s->uiVolume = c.uiDefault; });
        StepFrames(1);
        EXPECT_NEAR(Db("EffectVolume"), c.effect, 1e-4);
        EXPECT_NEAR(Db("UiVolume"), c.ui, 1e-4);
        EXPECT_NEAR(Db("BackgroundVolume"), c.background, 1e-4);
        EXPECT_FLOAT_EQ(m->UIVolume(), c.uiDefault);
        // A default that was applied is also written back, so from the next launch on it counts as
        // a saved volume.
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::Get().GetFloat("UiVolume", -1), c.uiDefault) << "saved";
        EXPECT_FLOAT_EQ(m->BackgroundVolme(), 0.8f);
    }
    // The next launch finds them saved.
    Restart();
    // The preferences are not cleared this time. The field's 1.0 would give 0 dB, but the 0.3 left
    // by the last case wins: 50 x 0.3 - 50 = -35 dB.
    Make([](SoundManager* s) { s->effectVolume = 1.0f; });
    StepFrames(1);
    EXPECT_NEAR(Db("EffectVolume"), -35, 1e-4);
}

TEST_F(SoundManagerTest, SetVolumeClampsAppliesAndSaves) {
    auto* m = Make();
    StepFrames(1);
    struct Case {
        float value;
        AudioGroup group;
        float stored;
        float decibels;
    };
    // Values are clamped to 0..1 before they are stored and converted: 1.5 becomes 1 and gives 0
    // dB, while -2 becomes 0 and gives -50 dB.
    const Case cases[] = {
        {1.5f, AudioGroup::Effect, 1.0f, 0.0f},
        {-2.0f, AudioGroup::Background, 0.0f, -50.0f},  // faint, not silent
        {0.8f, AudioGroup::UI, 0.8f, -10.0f},
    };
    // Each case casts its group to an index into this table, so the order must match the numbers
    // of AudioGroup. The names serve both as mixer parameters and as preference keys.
    const char* names[] = {"", "BackgroundVolume", "EffectVolume", "UiVolume"};
    for (const auto& c : cases) {
        SCOPED_TRACE(names[static_cast<int>(c.group)]);
        m->SetVolume(c.value, c.group);
        const char* key = names[static_cast<int>(c.group)];
        EXPECT_FLOAT_EQ(Db(key), c.decibels);
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::Get().GetFloat(key, -1), c.stored);
    }
    EXPECT_FLOAT_EQ(m->EffectVolume(), 1.0f);
    EXPECT_FLOAT_EQ(m->BackgroundVolme(), 0.0f);

    // All sets the three groups together, each with its own parameter and key: 50 x 0.5 - 50 = -25
    // dB.
    m->SetVolume(0.5f, AudioGroup::All);
    for (const char* key : {"EffectVolume", "UiVolume", "BackgroundVolume"}) {
        SCOPED_TRACE(key);
        EXPECT_FLOAT_EQ(Db(key), -25.0f);
        EXPECT_FLOAT_EQ(engine::PlayerPrefs::Get().GetFloat(key, -1), 0.5f);
    }
    EXPECT_FLOAT_EQ(m->EffectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m->UIVolume(), 0.5f);
    EXPECT_FLOAT_EQ(m->BackgroundVolme(), 0.5f);

    // Without a mixer nothing changes.
    m->mixer = nullptr;
    // The 0.1 reaches neither the manager's volumes nor the preferences; both keep the 0.5 from
    // the call above.
    m->SetVolume(0.1f, AudioGroup::All);
    EXPECT_FLOAT_EQ(m->EffectVolume(), 0.5f);
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::Get().GetFloat("UiVolume", -1), 0.5f);

    EXPECT_FLOAT_EQ(m->GetDefaultVolume(AudioGroup::Background), m->backgroundVolme);
    // The defaults are read from the public fields at the time of the call, so a changed field
    // shows at once. All has no single field and yields -1.
    m->effectVolume = 0.6f;
    m->uiVolume = 0.7f;
    EXPECT_FLOAT_EQ(m->GetDefaultVolume(AudioGroup::Effect), 0.6f);
    EXPECT_FLOAT_EQ(m->GetDefaultVolume(AudioGroup::UI), 0.7f);
    EXPECT_FLOAT_EQ(m->GetDefaultVolume(AudioGroup::All), -1.0f);
}

TEST_F(SoundManagerTest, PlayingMusicFollowsTheBackgroundVolume) {
    auto* m = Make();
    StepFrames(1);
    m->PlayMusic("Audio/Music/BGM_02", true);
    // The copy is taken right after the start of the music, so its gain is the level the voice
    // began with.
    auto voice = VoicesOf("Audio/Music/BGM_02").at(0);
    EXPECT_TRUE(voice.loop);
    EXPECT_EQ(voice.group, "Master/Background");
    EXPECT_NEAR(voice.gain, Gain(-10), 1e-5);
    m->SetVolume(0, AudioGroup::Background);
    // A new mixer level reaches a voice that already plays when the next frame updates it, so the
    // last recorded gain is read after a step.
    StepFrames(1);
    EXPECT_NEAR(Rec().GainsOf(voice.id).back(), Gain(-50), 1e-6);
    m->PlayMusic("Audio/Music/BGM_03", false);
    EXPECT_FALSE(VoicesOf("Audio/Music/BGM_03").at(0).loop);
    EXPECT_EQ(Rec().stopped.back(), voice.id) << "one music at a time";
}

TEST_F(SoundManagerTest, AMixerWithoutTheGroupsLeavesTheSourcesUnroutedWithOneErrorEach) {
    auto* mixer = Resources::Load<AudioMixer>("AudioTests/NoRoutes");
    auto* m = Make([&](SoundManager* s) {
        s->mixer = mixer;
        auto* ui = s->gameObject()->AddComponent<AudioSource>();
        // The source starts with a valid route from the real mixer. Init has to clear it when its
        // own mixer lacks the group, not leave the old one in place.
        ui->outputAudioMixerGroup = GameMixer()->FindGroup("Master/UI");
        s->uiEffectTeller = ui;
    });
    EXPECT_EQ(m->uiEffectTeller->outputAudioMixerGroup.get(), nullptr);
    EXPECT_EQ(m->backgroundTeller->outputAudioMixerGroup.get(), nullptr);
    EXPECT_EQ(log().Count(LogType::Error), 2);
    // The messages quote the names as they are looked up: the interface group by its short name,
    // the music group by its full path.
    EXPECT_EQ(log().Count(LogType::Error, "has no group \"UI\""), 1);
    EXPECT_EQ(log().Count(LogType::Error, "has no group \"Master/Background\""), 1);
    StepFrames(1);
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("EffectVolume", db));
    EXPECT_FLOAT_EQ(db, -10.0f) << "what the mixer exposes is still set";
    // A source without a group still plays; its voice is simply recorded with an empty group name.
    m->PlayEffectOneShot("Audio/Click");
    EXPECT_EQ(Rec().played.back().group, "");
}

TEST_F(SoundManagerTest, WithoutAReadableMixerTheVolumesStayAndSoundsStillPlay) {
    struct Case {
        const char* name;
        const char* file;  // the mixer file laid over the assets, or none
    };
    // The first case has no mixer file at all, the second has JSON that breaks off inside an
    // array. Both must end in the same state: a null mixer and one kind of error.
    const Case cases[] = {{"missing", nullptr}, {"unreadable", "{\"groups\": ["}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = dataDir() / c.name;
        std::filesystem::create_directories(dir / "AudioMixer");
        if (c.file) std::ofstream(dir / "AudioMixer" / "M_O_AudioMixer.mixer.json") << c.file;
        // The test clips stay laid over it.
        options_.assets = dir;
        // Both asset roots have to be in place before Restart, which brings up the runtime that
        // uses them.
        options_.overlay = testing_support::TestAssetsDir();
        Restart();
        // Whatever the restart logged is dropped, so the error found below comes from waking the
        // manager.
        log().Clear();
        auto* m = Make();
        EXPECT_EQ(m->mixer.get(), nullptr);
        EXPECT_TRUE(log().Contains(LogType::Error, "no audio mixer \"AudioMixer/M_O_AudioMixer\""));
        StepFrames(1);
        m->SetVolume(0.2f, AudioGroup::Effect);
        // Neither the start nor SetVolume does anything without a mixer: the default of 0.8
        // stands, and no key is written that a later launch would take for the player's choice.
        EXPECT_FLOAT_EQ(m->EffectVolume(), 0.8f);
        EXPECT_FALSE(engine::PlayerPrefs::Get().HasKey("EffectVolume"));
        m->PlayOneShot(Clip("AudioTests/Beep"));
        ASSERT_EQ(Rec().played.size(), 1u);
        EXPECT_EQ(Rec().played[0].group, "");
    }
}

TEST_F(SoundManagerTest, GetClipCachesWhatItFindsUntilTheNextSceneLoadAndWarnsForWhatItDoesNot) {
    int loads = 0;
    // The comparison adds 1 for the one path of interest and 0 for the rest, so loads of the mixer
    // or other clips do not count.
    Resources::Get().SetLoadObserver(
        [&](std::string_view path, std::string_view) { loads += path == "Audio/Swiping"; });
    engine::SceneManager::RegisterScene("Empty", [](engine::Scene&) {});
    auto* m = Make();
    AudioClip* swiping = m->GetClip("Audio/Swiping");
    ASSERT_NE(swiping, nullptr);
    EXPECT_EQ(m->GetClip("Audio/Swiping"), swiping);
    EXPECT_EQ(m->GetClip("Audio/Swiping"), swiping);
    // Three calls made one load; the second and third were answered from effclips.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(m->effclips.size(), 1u);
    // An additive load leaves the manager's own scene in place, so the same manager can be checked
    // after its cache was emptied.
    engine::SceneManager::LoadSceneNow("Empty", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(m->effclips.empty()) << "emptied at a scene load";
    EXPECT_EQ(m->GetClip("Audio/Swiping"), swiping);
    // The pointer is the same as before, yet the request went to Resources again, which shows that
    // effclips no longer held the clip.
    EXPECT_EQ(loads, 2);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m->GetClip("Audio/Nope"), nullptr);
    EXPECT_EQ(log().Count(LogType::Warning, "没有找到音效Audio/Nope"), 3) << "asked again, warned again";
    // Misses are not cached. The single entry is still Audio/Swiping.
    EXPECT_EQ(m->effclips.size(), 1u);

    // A disabled manager no longer listens.
    m->SetEnabled(false);
    // Had the manager still been listening, this load would have emptied the cache as the earlier
    // one did.
    engine::SceneManager::LoadSceneNow("Empty", engine::LoadSceneMode::Additive);
    EXPECT_EQ(m->effclips.size(), 1u);
}

TEST_F(SoundManagerTest, OneShotsGoThroughTheInterfaceSource) {
    auto* m = Make();
    m->uiEffectTeller->volume = 0.5f;
    m->PlayOneShot(nullptr);
    m->PlayOneShot(nullptr, 0.3f);
    m->PlayEffectOneShot("Audio/Nope");
    EXPECT_TRUE(Rec().played.empty()) << "no clip, no sound";
    m->PlayOneShot(Clip("Audio/Click"));
    m->PlayOneShot(Clip("Audio/Click"), 0.4f);
    m->PlayEffectOneShot("Audio/Swiping");
    ASSERT_EQ(Rec().played.size(), 3u);
    EXPECT_FLOAT_EQ(Rec().played[0].volume, 0.5f) << "at the source's volume";
    // The given scale multiplies the source's own volume: 0.4 x 0.5 = 0.2.
    EXPECT_FLOAT_EQ(Rec().played[1].volume, 0.2f);
    EXPECT_EQ(Rec().played[2].clip, "Audio/Swiping");
    for (const auto& v : Rec().played) {
        EXPECT_TRUE(v.oneShot);
        EXPECT_EQ(v.group, "Master/UI");
    }
    // Scene controls call them by name.
    EXPECT_EQ(engine::InvokeOnComponents(m->gameObject(), "PlayEffectOneShot", "Audio/Click"), 1);
    EXPECT_EQ(Rec().played.size(), 4u);
    // Without the source, nothing.
    engine::Object::Destroy(m->uiEffectTeller.get());
    // Destruction is carried out with the frame, so a step is needed before the manager sees its
    // source gone.
    StepFrames(1);
    m->PlayOneShot(Clip("Audio/Click"));
    EXPECT_EQ(Rec().played.size(), 4u);
}

// Music volume after each frame of a fade from BGM_01 to BGM_02.
class FadeTest : public SoundManagerTest {
protected:
    SoundManager* m = nullptr;
    void SetUp() override {
        // The frame after Make lets the start apply the volumes, so the first track already plays
        // at -10 dB when a test begins its fade.
        m = Make();
        StepFrames(1);
        m->PlayBGaudio(Clip("Audio/Music/BGM_01"), true);
    }
};

TEST_F(FadeTest, TheMusicFadesOutSwitchesAndFadesBackIn) {
    m->FadeMusic("Audio/Music/BGM_02", true);
    ASSERT_TRUE(m->fadeCoroutine);
    EXPECT_FLOAT_EQ(m->backgroundTeller->volume, 1.0f) << "starts at full";
    // The id is kept because both voices are followed separately once the music has switched.
    const auto oldVoice = VoicesOf("Audio/Music/BGM_01").at(0).id;
    std::vector<float> volumes;
    int switchedAt = -1;
    // Stepping a frame at a time records the volume after each one: volumes[0] belongs to frame 1.
    // The limit of 40 turns a fade that never ends into a failed check, not an endless loop.
    for (int frame = 1; frame <= 40 && m->fadeCoroutine; ++frame) {
        StepFrames(1);
        volumes.push_back(m->backgroundTeller->volume);
        if (switchedAt < 0 && !VoicesOf("Audio/Music/BGM_02").empty()) switchedAt = frame;
    }
    // Out in about 0.2 s (13 frames of 1/64 s), then in over as long.
    EXPECT_EQ(switchedAt, 13);
    ASSERT_GE(volumes.size(), 26u);
    // This covers frames 1 to 12. The frame of the switch is left out because the volume may
    // already be rising again there.
    for (int i = 1; i < switchedAt - 1; ++i)
        EXPECT_LT(volumes[static_cast<size_t>(i)], volumes[static_cast<size_t>(i - 1)]) << "frame " << i + 1;
    // This is frame 12, the last before the switch. An even fall would leave 1 - 12 / 12.8, or
    // about 0.06.
    EXPECT_LT(volumes[static_cast<size_t>(switchedAt - 2)], 0.1f);
    // The comparison starts with frame 14 against frame 13. Equal values are allowed, since the
    // volume may rest at full at the end.
    for (size_t i = static_cast<size_t>(switchedAt); i < volumes.size(); ++i)
        EXPECT_GE(volumes[i], volumes[i - 1]) << "frame " << i + 1;
    EXPECT_NEAR(static_cast<double>(volumes.size()) - switchedAt, 13.0, 1.0) << "back in as long as out";
    EXPECT_FLOAT_EQ(volumes.back(), 1.0f);
    EXPECT_FALSE(m->fadeCoroutine) << "the handle is cleared at the end";

    // The voices follow: the old one down towards silence, the new one up to the music's level.
    auto oldGains = Rec().GainsOf(oldVoice);
    EXPECT_NEAR(oldGains.front(), Gain(-10), 1e-5);
    EXPECT_LT(oldGains.back(), 0.1f * Gain(-10));
    auto newVoice = VoicesOf("Audio/Music/BGM_02").at(0);
    EXPECT_TRUE(newVoice.loop);
    EXPECT_LT(newVoice.gain, 0.1f * Gain(-10)) << "starts silent";
    EXPECT_NEAR(Rec().GainsOf(newVoice.id).back(), Gain(-10), 1e-5) << "and ends heard";
    // One voice was stopped in all, and it is the old one, so the new track is still playing.
    EXPECT_EQ(Rec().stopped, std::vector<int64_t>{oldVoice});
}

TEST_F(FadeTest, DisablingMidwayStopsTheFadeAtFullVolume) {
    m->FadeMusic(Clip("Audio/Music/BGM_02"), true);
    // Five frames are well inside the 13 of the fade-out, so the volume is down and the track has
    // not switched yet.
    StepFrames(5);
    EXPECT_LT(m->backgroundTeller->volume, 1.0f);
    m->SetEnabled(false);
    EXPECT_FALSE(m->fadeCoroutine);
    EXPECT_FLOAT_EQ(m->backgroundTeller->volume, 1.0f);
    // A fade takes about 26 frames, so one that was still running would have switched tracks and
    // changed the volume within these 30.
    StepFrames(30);
    EXPECT_FLOAT_EQ(m->backgroundTeller->volume, 1.0f);
    EXPECT_TRUE(VoicesOf("Audio/Music/BGM_02").empty()) << "never switched";
}

TEST_F(FadeTest, ASecondFadeStopsTheFirst) {
    m->FadeMusic(Clip("Audio/Music/BGM_02"), true);
    // The handle is copied because the next FadeMusic overwrites the member.
    auto first = m->fadeCoroutine;
    StepFrames(5);
    m->FadeMusic(Clip("Audio/Music/BGM_03"), false);
    EXPECT_FALSE(runtime().coroutines().IsRunning(first));
    auto second = m->fadeCoroutine;
    // Ten frames end before the switch at frame 13, so the second fade starts no voice either. The
    // one BGM_03 voice counted at the end therefore belongs to the third fade.
    StepFrames(10);
    m->SetEnabled(false);  // stops the fade that runs, the second
    EXPECT_FALSE(runtime().coroutines().IsRunning(second));
    EXPECT_FLOAT_EQ(m->backgroundTeller->volume, 1.0f);
    m->SetEnabled(true);
    m->FadeMusic(Clip("Audio/Music/BGM_03"), false);
    StepFrames(40);
    EXPECT_TRUE(VoicesOf("Audio/Music/BGM_02").empty()) << "the first fade never switched";
    ASSERT_EQ(VoicesOf("Audio/Music/BGM_03").size(), 1u);
    EXPECT_FALSE(VoicesOf("Audio/Music/BGM_03")[0].loop);
}

TEST_F(SoundManagerTest, RandomNextMusicDrawsAndSkipsTheClipThatPlays) {
    const char* names[] = {"Audio/Music/BGM_01", "Audio/Music/BGM_02", "Audio/Music/BGM_03"};
    // A seed whose first draw of three is the last clip, for the wrap.
    uint32_t seedOfLast = 0;
    for (uint32_t seed = 1; seed < 1000 && !seedOfLast; ++seed) {
        engine::Random::InitState(seed);
        // The upper bound is exclusive: the draws are 0, 1 and 2, and 2 is the last of the three
        // clips.
        if (engine::Random::Range(0, 3) == 2) seedOfLast = seed;
    }
    ASSERT_NE(seedOfLast, 0u);
    engine::Random::InitState(seedOfLast + 1);
    // What the neighbouring seed draws is not known beforehand. It is recorded here, and the last
    // case then picks a playing clip that differs from it.
    const int otherDraw = engine::Random::Range(0, 3);

    struct Case {
        const char* name;
        int clips;
        int playing;  // index of the clip the music source holds, -1: none
        uint32_t seed;
        int expected;  // index faded to, -1: nothing happens
    };
    // Moving on from the last clip wraps: with three clips, 2 + 1 becomes 0. With a single clip, 0
    // + 1 wraps to 0 too, so the same track starts again.
    const Case cases[] = {
        {"no clips", 0, -1, 1, -1},
        {"one clip that plays: the same again", 1, 0, 1, 0},
        {"a draw of the clip that plays moves on, wrapping to 0", 3, 2, seedOfLast, 0},
        {"a draw of another clip", 3, otherDraw == 0 ? 1 : 0, seedOfLast + 1, otherDraw},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* m = Make([&](SoundManager* s) {
            for (int i = 0; i < c.clips; ++i)
                s->music.emplace_back(Clip(names[i]));
        });
        StepFrames(1);
        if (c.playing >= 0) m->PlayBGaudio(Clip(names[c.playing]), true);
        // Taken after the current track was started, so that voice is not counted as a new one.
        size_t before = Rec().played.size();
        // Seeded directly before the draw, so random numbers used while starting up cannot shift
        // the result.
        engine::Random::InitState(c.seed);
        m->RandomNextMusic();
        // 40 frames outlast the whole fade of about 26, so the new track has started and the
        // volume is back at full.
        StepFrames(40);
        if (c.expected < 0) {
            EXPECT_EQ(Rec().played.size(), before);
            continue;
        }
        ASSERT_EQ(Rec().played.size(), before + 1);
        EXPECT_EQ(Rec().played.back().clip, names[c.expected]);
        EXPECT_TRUE(Rec().played.back().loop);
        EXPECT_FLOAT_EQ(m->backgroundTeller->volume, 1.0f);
    }
}

TEST_F(SoundManagerTest, InstanceMakesASoundManagerUnderSuperManagerWhenTheScenesHoldNone) {
    // HasInstance looks without creating, so it has to be asked before Instance, which makes the
    // manager.
    EXPECT_FALSE(AudioManager::HasInstance());
    SoundManager* m = AudioManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->transform()->Path(), "SuperManager/SoundManager");
    EXPECT_EQ(AudioManager::Instance(), m);
    // The second Instance call found the first one's manager and did not add another.
    EXPECT_EQ(engine::FindObjectsOfType<AudioManager>().size(), 1u);
    ASSERT_NE(m->backgroundTeller.get(), nullptr) << "its Init ran";
    EXPECT_EQ(m->backgroundTeller->outputAudioMixerGroup->path(), "Master/Background");
    // The clip look-ups every caller makes through it.
    EXPECT_NE(AudioManager::Instance()->GetClip("Audio/Swiping"), nullptr);
}

TEST_F(SoundManagerTest, CloseAudioPlaysWhenSwitchedOffAndNeverMakesAManager) {
    auto* holder = GameObject::Create("Panel");
    auto* close = holder->AddComponent<game::CloseAudio>();
    close->clip = Clip("Audio/Click");
    holder->SetActive(false);
    EXPECT_FALSE(AudioManager::HasInstance()) << "no manager made";
    EXPECT_EQ(GameObject::Find("SuperManager"), nullptr);

    auto* m = Make();
    holder->SetActive(true);
    holder->SetActive(false);
    ASSERT_EQ(Rec().played.size(), 1u);
    EXPECT_EQ(Rec().played[0].clip, "Audio/Click");
    EXPECT_TRUE(Rec().played[0].oneShot);

    // With the manager's source off, nothing plays and nothing is said.
    holder->SetActive(true);
    m->uiEffectTeller->SetEnabled(false);
    holder->SetActive(false);
    EXPECT_EQ(Rec().played.size(), 1u);
    m->uiEffectTeller->SetEnabled(true);

    // Taking the runtime down disables both, in any order: no sound, no warning, no manager (a new one
    // would load the mixer).
    holder->SetActive(true);
    int mixerLoads = 0;
    // The observer is set after the manager has loaded its mixer, so a load counted from here on
    // would come from a manager made during the shutdown.
    Resources::Get().SetLoadObserver(
        [&](std::string_view path, std::string_view) { mixerLoads += path == AudioManager::kMixerPath; });
    runtime().Shutdown();
    EXPECT_EQ(mixerLoads, 0);
    // The log was not cleared in this test, so these counts also cover the earlier case of the
    // disabled source.
    EXPECT_EQ(log().Count(LogType::Warning), 0);
    EXPECT_EQ(log().Count(LogType::Error), 0);
    EXPECT_EQ(Rec().played.size(), 1u);
}

TEST_F(SoundManagerTest, TheWorldSceneHoldsTheManagerAndPlaysTheFirstTrack) {
    ASSERT_NE(engine::SceneManager::LoadSceneNow("World"), nullptr);
    EXPECT_EQ(log().Count(LogType::Error), 0);
    SoundManager* m = AudioManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "SoundManager");
    EXPECT_EQ(m->music.size(), 3u);
    EXPECT_EQ(m->uiEffectTeller->outputAudioMixerGroup->path(), "Master/UI");
    EXPECT_EQ(m->gameObject()->GetComponents<AudioSource>().size(), 2u) << "the scene's own, none added";
    // The first track is already playing when the load returns, before any frame has run.
    auto music = VoicesOf("Audio/Music/BGM_01");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_EQ(music[0].group, "Master/Background");
    StepFrames(1);
    // The last gain is read, not the starting one, because the volumes are applied in the frame
    // just stepped.
    EXPECT_NEAR(Rec().GainsOf(music[0].id).back(), Gain(-10), 1e-5) << "at the first launch's level";
    for (const auto& clip : m->music)
        EXPECT_NE(clip.get(), nullptr);
}

}  // namespace
