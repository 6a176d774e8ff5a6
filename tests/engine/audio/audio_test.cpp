// The audio stand-in: clips, the mixer's groups and exposed parameters, sources and the recording backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "tests/support/engine_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::AudioSource;
using engine::LogType;
using engine::Resources;

// Shared helpers for the audio tests. Played and Stopped read through the recording backend, which
// is null while another backend is set, so they only work with the recording one in place.
class AudioTest : public testing_support::EngineTest {
protected:
    AudioMixer* Mixer() { return Resources::Load<AudioMixer>("AudioTests/TestMixer"); }
    std::vector<engine::AudioVoice>& Played() { return engine::AudioOutput::Get().recording()->played; }
    std::vector<int64_t>& Stopped() { return engine::AudioOutput::Get().recording()->stopped; }
    // Builds a source on an object of its own, named "Source", which is the name a voice reports
    // later. The group is taken with at(0), which throws when nothing matches, so a mistyped group
    // fails the test instead of playing without a group.
    AudioSource* Source(const char* clipPath, const char* group = nullptr) {
        auto* go = engine::GameObject::Create("Source");
        auto* s = go->AddComponent<AudioSource>();
        s->clip = Resources::Load<AudioClip>(clipPath);
        if (group) s->outputAudioMixerGroup = Mixer()->FindMatchingGroups(group).at(0);
        return s;
    }
};

TEST_F(AudioTest, ClipsLoadFromSoundFilesOrClipData) {
    struct Case {
        const char* path;
        float length;
        int frequency;
        int channels;
        size_t dataSize;
    };
    // The sample count is length times frequency times channels: 0.25 * 8000 * 1 = 2000 and 0.2 *
    // 11025 * 2 = 4410. Click would come to 22050 by the same sum but holds no samples, so a clip
    // may have a length and a format with empty data.
    const Case cases[] = {
        {"AudioTests/Beep", 0.25f, 8000, 1, 2000},
        {"AudioTests/Stereo", 0.2f, 11025, 2, 4410},
        {"AudioTests/Click", 0.5f, 22050, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto* clip = Resources::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->length, c.length, 1e-4);
        EXPECT_EQ(clip->frequency, c.frequency);
        EXPECT_EQ(clip->channels, c.channels);
        EXPECT_EQ(clip->data.size(), c.dataSize);
        // A clip is named after the last part of its path: in "AudioTests/Beep" the slash is at
        // index 10, so the name starts at 11 and reads "Beep".
        EXPECT_EQ(clip->name(), std::string(c.path).substr(std::string(c.path).rfind('/') + 1));
    }
    // The samples themselves: a 440 Hz sine at 12000 / 32768, and 8-bit stereo with a silent left side.
    auto* beep = Resources::Load<AudioClip>("AudioTests/Beep");
    // The sine swings both ways, so the peak is taken over absolute values; it should come out
    // near 0.366.
    float peak = 0;
    for (float s : beep->data)
        peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 12000.0f / 32768.0f, 1e-3);
    auto* stereo = Resources::Load<AudioClip>("AudioTests/Stereo");
    // Samples are interleaved, so index 0 is the left side of the first frame and index 1 the
    // right, here 72 / 128 = 0.5625.
    EXPECT_NEAR(stereo->data[0], 0.0f, 1e-6);
    EXPECT_NEAR(stereo->data[1], 72.0f / 128.0f, 1e-6);
}

TEST_F(AudioTest, ClipsThatCannotBeReadAreReported) {
    // The missing clip has to come first: the check for zero errors only holds before the two
    // unreadable clips below write theirs.
    EXPECT_EQ(Resources::Load<AudioClip>("AudioTests/Missing"), nullptr);
    EXPECT_EQ(log().Count(LogType::Error), 0) << "a missing clip is the caller's to report";
    EXPECT_EQ(Resources::Load<AudioClip>("AudioTests/Broken"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "Audio clip 'AudioTests/Broken' cannot be read"));
    EXPECT_EQ(Resources::Load<AudioClip>("AudioTests/BadLength"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Error, "Audio clip 'AudioTests/BadLength'"));
}

TEST_F(AudioTest, GroupsAreFoundByPathOrTheEndOfIt) {
    auto* mixer = Mixer();
    ASSERT_NE(mixer, nullptr);
    auto paths = [&](const char* sub) {
        std::vector<std::string> out;
        for (auto* g : mixer->FindMatchingGroups(sub))
            out.push_back(g->path());
        return out;
    };
    using V = std::vector<std::string>;
    // The whole list is compared, so this also shows that a match does not bring in the groups
    // below it: "UI" gives Master/UI without Master/UI/Buttons.
    EXPECT_EQ(paths("UI"), V{"Master/UI"});
    EXPECT_EQ(paths("Master/Background"), V{"Master/Background"});
    EXPECT_EQ(paths("Buttons"), V{"Master/UI/Buttons"});
    EXPECT_EQ(paths("UI/Buttons"), V{"Master/UI/Buttons"});
    // "I" is the last letter of "UI", yet a match has to begin at a slash or at the start of the
    // path.
    EXPECT_EQ(paths("I"), V{}) << "only whole names match";
    EXPECT_EQ(paths("Background/"), V{});
    EXPECT_EQ(paths("").size(), 5u);
    auto* buttons = mixer->FindGroup("Master/UI/Buttons");
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->name(), "Buttons");
    EXPECT_EQ(buttons->parent(), mixer->FindGroup("Master/UI"));
    EXPECT_EQ(buttons->audioMixer(), mixer);
    // The comparison is sensitive to order, and the expected order is not alphabetical.
    EXPECT_EQ(mixer->exposedParameters(),
              (V{"BackgroundVolume", "EffectVolume", "UiVolume", "MasterVolume"}));
}

TEST_F(AudioTest, ExposedParametersAreGroupVolumesInDecibels) {
    auto* mixer = Mixer();
    auto* effect = mixer->FindGroup("Master/Effect");
    auto* buttons = mixer->FindGroup("Master/UI/Buttons");
    float db = 0;
    ASSERT_TRUE(mixer->GetFloat("EffectVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0f) << "the mixer's own value";

    struct Case {
        float set;
        float stored;
        float gain;  // the group's level with the master at 0 dB
    };
    // Values are held between -80 and 20 dB, so -200 is stored as -80 and 50 as 20. The gain is
    // 10^(dB / 20): -10 dB gives 0.316228 and 20 dB gives 10. The lower end counts as silence, so
    // it gives 0 and not the 0.0001 of the formula.
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},      {-10.0f, -10.0f, 0.316228f}, {-50.0f, -50.0f, 0.00316228f},
        {-200.0f, -80.0f, 0.0f}, {50.0f, 20.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_TRUE(mixer->SetFloat("EffectVolume", c.set));
        ASSERT_TRUE(mixer->GetFloat("EffectVolume", db));
        EXPECT_FLOAT_EQ(db, c.stored);
        // The tolerance shrinks with the expected gain so that quiet levels are checked as closely
        // as loud ones. For the silent row it is 0, which demands an exact 0.
        EXPECT_NEAR(effect->Gain(), c.gain, c.gain * 1e-4);
    }
    // A parent's volume counts for every group under it.
    EXPECT_TRUE(mixer->SetFloat("MasterVolume", -20.0f));
    EXPECT_TRUE(mixer->SetFloat("UiVolume", -6.0f));
    // Decibels add up along the path: -20 for Master, -6 for UI and 0 for Buttons itself make -26
    // dB, a gain of about 0.0501.
    EXPECT_NEAR(buttons->Gain(), std::pow(10.0f, -26.0f / 20.0f), 1e-5);

    EXPECT_FALSE(mixer->SetFloat("Nope", 1.0f));
    EXPECT_FALSE(mixer->GetFloat("Nope", db));
    // A NaN is refused and the value set before it stays, as the read below shows.
    EXPECT_FALSE(mixer->SetFloat("UiVolume", std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(mixer->GetFloat("UiVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0f);

    // Clearing drops the value set at run time, here the 20 dB left by the last row, and brings
    // back the mixer's own -6 dB.
    EXPECT_TRUE(mixer->ClearFloat("EffectVolume"));
    ASSERT_TRUE(mixer->GetFloat("EffectVolume", db));
    EXPECT_FLOAT_EQ(db, -6.0f);
    // Everyone who loads the mixer sees the same values.
    ASSERT_TRUE(Resources::Load<AudioMixer>("AudioTests/TestMixer")->GetFloat("MasterVolume", db));
    EXPECT_FLOAT_EQ(db, -20.0f);
}

TEST_F(AudioTest, MixerEntriesThatDoNotFitAreLeftOutAndReported) {
    auto* mixer = Resources::Load<AudioMixer>("AudioTests/Mixed");
    ASSERT_NE(mixer, nullptr);
    std::vector<std::string> paths;
    // A bad entry costs only itself: the mixer still loads, and the groups that fit stay in it,
    // the parent ahead of its child.
    for (const auto& g : mixer->groups())
        paths.push_back(g->path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Master", "Master/Music"}));
    EXPECT_FLOAT_EQ(mixer->FindGroup("Master/Music")->volume(), -3.0f);
    EXPECT_EQ(mixer->exposedParameters(), std::vector<std::string>{"MusicVolume"});
    // These are fragments of the messages, one for each kind of mistake, so that a mistake dropped
    // without a word fails the test.
    for (const char* why :
         {"a mixer has one root group", "comes before its parent", "\"volume\" must be a number",
          "listed twice", "needs a \"path\"", "exposed twice", "is exposed as \"MusicVolume\"",
          "no group \"Master/Missing\""}) {
        EXPECT_TRUE(log().Contains(LogType::Error, why)) << why;
    }
}

TEST_F(AudioTest, ASourceRecordsWhatItPlaysAndStopsAfterTheClip) {
    // The group level is set before Play because the recorded gain is the one at the moment the
    // voice starts.
    Mixer()->SetFloat("UiVolume", -10.0f);
    auto* s = Source("AudioTests/Beep", "UI");
    s->volume = 0.8f;
    // Three frames pass first so that the recorded frame number, 3, can be told from a default of
    // zero.
    Step(3);
    s->Play();
    ASSERT_EQ(Played().size(), 1u);
    // This refers to an element of the vector, so it must not be used after the later Play calls,
    // which may move the elements as the vector grows.
    const auto& v = Played()[0];
    EXPECT_EQ(v.clip, "AudioTests/Beep");
    EXPECT_EQ(v.group, "Master/UI");
    EXPECT_EQ(v.source, "Source");
    EXPECT_DOUBLE_EQ(v.time, runtime().unscaledTime());
    EXPECT_EQ(v.frame, 3u);
    EXPECT_FLOAT_EQ(v.volume, 0.8f);
    // The voice keeps the source's volume and the final gain apart: 0.8 is the volume, and 0.8 *
    // 0.316228, about 0.253, includes the group at -10 dB.
    EXPECT_NEAR(v.gain, 0.8f * 0.316228f, 1e-5);
    EXPECT_FALSE(v.loop);
    EXPECT_FALSE(v.oneShot);
    EXPECT_EQ(v.asset.get(), s->clip.get());

    // Real time: a stopped game clock does not hold the sound.
    runtime().SetTimeScale(0);
    EXPECT_TRUE(s->isPlaying());
    // After 0.2 s the 0.25 s clip is still sounding; the further 0.1 s below takes it past its
    // end, and the position goes back to 0.
    StepSeconds(0.2, 0.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
    StepSeconds(0.1, 0.05);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);

    s->Play();
    s->Play();  // starting again stops the first
    EXPECT_EQ(Played().size(), 3u);
    // Only the voice that was cut off is listed. The first one ran to its end by itself, and a
    // clip that ends that way is not reported as stopped.
    EXPECT_EQ(Stopped(), std::vector<int64_t>{Played()[1].id});
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Stopped().back(), Played()[2].id);
}

TEST_F(AudioTest, LoopingClipsPlayUntilStopped) {
    auto* s = Source("AudioTests/Click");
    s->loop = true;
    s->Play();
    // 1.2 s is two full rounds of the 0.5 s clip plus 0.2 s, which is the position expected below.
    StepSeconds(1.2, 0.05);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.03f) << "wrapped into the 0.5 s clip";
    EXPECT_TRUE(Played().back().loop);
}

TEST_F(AudioTest, OneShotsPlayBesideTheClip) {
    auto* s = Source("AudioTests/Click", "Effect");
    s->volume = 0.5f;
    auto* beep = Resources::Load<AudioClip>("AudioTests/Beep");
    s->PlayOneShot(beep);
    s->PlayOneShot(beep, 0.5f);
    // A null clip is passed over without a voice, which is why two are counted below and not
    // three.
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying()) << "one-shots are not the source's clip";
    EXPECT_EQ(s->oneShotsPlaying(), 2);
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_TRUE(Played()[1].oneShot);
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.5f);
    // The scale multiplies the source's volume: 0.5 * 0.5 = 0.25. The gain then adds the Effect
    // group's own -6 dB, giving about 0.125.
    EXPECT_FLOAT_EQ(Played()[1].volume, 0.25f);
    EXPECT_NEAR(Played()[1].gain, 0.25f * std::pow(10.0f, -6.0f / 20.0f), 1e-5);
    s->Play();
    // 0.3 s lies between the two lengths, so the beeps are over while the 0.5 s clip still plays.
    StepSeconds(0.3, 0.05);
    EXPECT_EQ(s->oneShotsPlaying(), 0) << "the 0.25 s beeps are over";
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, SwitchingTheSourceOffStopsEverythingItPlays) {
    auto* s = Source("AudioTests/Click");
    s->loop = true;
    s->Play();
    s->PlayOneShot(Resources::Load<AudioClip>("AudioTests/Beep"));
    // Switching the object off stops the clip's voice first and then the one-shot, without waiting
    // for a frame. A Play on the inactive object leaves a warning and no new voice.
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotsPlaying(), 0);
    EXPECT_EQ(Stopped(), (std::vector<int64_t>{Played()[0].id, Played()[1].id}));
    s->Play();
    EXPECT_EQ(Played().size(), 2u);
    EXPECT_TRUE(log().Contains(LogType::Warning, "Can not play a disabled audio source"));
}

TEST_F(AudioTest, VolumeMuteAndScaleAreKeptInRange) {
    auto* s = Source("AudioTests/Click");
    struct Case {
        float volume;
        bool mute;
        float scale;
        float heard;
    };
    // The volume is limited to 0 to 1, but the scale is not capped by itself: 0.5 at scale 2 is
    // heard at 1, where a scale cut to 1 would give 0.5. Negative values count as 0, and mute wins
    // over the volume.
    const Case cases[] = {{1.5f, false, 1.0f, 1.0f},
                          {-1.0f, false, 1.0f, 0.0f},
                          {0.6f, true, 1.0f, 0.0f},
                          {0.5f, false, 2.0f, 1.0f},
                          {0.5f, false, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        s->volume = c.volume;
        s->mute = c.mute;
        EXPECT_FLOAT_EQ(s->EffectiveGain(c.scale), c.heard);
        // A one-shot at level 0 is still recorded as a voice. Without that, the second row would
        // read the 1.0 left by the first.
        s->PlayOneShot(s->clip.get(), c.scale);
        EXPECT_FLOAT_EQ(Played().back().volume, c.heard);
    }
}

TEST_F(AudioTest, TemplatesNameTheClipAndTheMixerGroup) {
    auto* prefab = Resources::Load<engine::Prefab>("AudioTests/Speaker");
    ASSERT_NE(prefab, nullptr);
    auto* speaker = engine::Instantiate(*prefab);
    auto* s = speaker->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->outputAudioMixerGroup.get(), Mixer()->FindGroup("Master/UI"));
    // No frame has been stepped, so the voice starts within Instantiate itself.
    ASSERT_EQ(Played().size(), 1u) << "plays on awake";
    EXPECT_EQ(Played()[0].clip, "AudioTests/Click");
    EXPECT_EQ(Played()[0].group, "Master/UI");
    EXPECT_TRUE(Played()[0].loop);
    EXPECT_FLOAT_EQ(Played()[0].volume, 0.5f);

    // Copying a live object shares the clip and the group instead of duplicating them, and the
    // copy plays on awake too, which makes the second voice.
    auto* copy = engine::Instantiate(*speaker)->GetComponent<AudioSource>();
    EXPECT_EQ(copy->outputAudioMixerGroup.get(), s->outputAudioMixerGroup.get());
    EXPECT_EQ(copy->clip.get(), s->clip.get());
    EXPECT_EQ(Played().size(), 2u);

    engine::TemplateNode bad;
    // A group name the mixer does not know leaves the source without a group and logs an error;
    // the component is still created.
    bad.components.push_back(
        {"AudioSource", true, {{"output", {{"mixer", "AudioTests/TestMixer"}, {"group", "Voice"}}}}});
    auto* go = engine::Instantiate(bad, "bad speaker");
    EXPECT_EQ(go->GetComponent<AudioSource>()->outputAudioMixerGroup.get(), nullptr);
    EXPECT_TRUE(
        log().Contains(LogType::Error, "no group \"Voice\" in the audio mixer \"AudioTests/TestMixer\""));
}

TEST_F(AudioTest, AnotherBackendReceivesTheVoices) {
    // The backend is moved into the output, so it counts through pointers to the test's own
    // variables, which stay readable afterwards.
    struct Counting : engine::AudioBackend {
        int* plays;
        int* stops;
        void Play(const engine::AudioVoice&) override { ++*plays; }
        void Stop(int64_t) override { ++*stops; }
        void SetGain(int64_t, float) override {}
    };
    int plays = 0, stops = 0;
    auto backend = std::make_unique<Counting>();
    backend->plays = &plays;
    backend->stops = &stops;
    engine::AudioOutput::Get().SetBackend(std::move(backend));
    EXPECT_EQ(engine::AudioOutput::Get().recording(), nullptr);
    auto* s = Source("AudioTests/Click");
    s->Play();
    s->Stop();
    EXPECT_EQ(plays, 1);
    EXPECT_EQ(stops, 1);
    // A null backend brings the recording one back. This has to happen before the test returns,
    // since the counting backend points at local variables.
    engine::AudioOutput::Get().SetBackend(nullptr);
    ASSERT_NE(engine::AudioOutput::Get().recording(), nullptr);
}

// Live levels: what plays follows its source and its mixer group from the end of the frame they change in.
TEST_F(AudioTest, APlayingVoiceFollowsItsGroupsLevel) {
    auto* mixer = Mixer();
    // Starting from a known 0 dB means the first frame has no change to hand on, so the list of
    // gains stays empty.
    mixer->SetFloat("BackgroundVolume", 0.0f);
    auto* s = Source("AudioTests/Click", "Master/Background");
    s->loop = true;
    s->Play();
    int64_t voice = Played().back().id;
    Step();
    EXPECT_TRUE(engine::AudioOutput::Get().recording()->gains.empty()) << "nothing changed";
    mixer->SetFloat("BackgroundVolume", -50.0f);
    Step();
    auto& gains = engine::AudioOutput::Get().recording()->gains;
    ASSERT_EQ(gains.size(), 1u);
    EXPECT_EQ(gains[0].voice, voice);
    EXPECT_NEAR(gains[0].gain, 0.00316228f, 1e-6) << "-50 dB under a master at 0 dB";
    EXPECT_EQ(gains[0].frame, runtime().frameCount());
    // The parent's level counts too; a level back where it was is a change again.
    mixer->SetFloat("MasterVolume", -20.0f);
    // -50 dB under a master at -20 dB makes -70 dB, a gain of about 0.000316.
    Step();
    mixer->SetFloat("MasterVolume", 0.0f);
    mixer->SetFloat("BackgroundVolume", 0.0f);
    // Both levels are set back before a frame ends, so they arrive as one change. The other frames
    // of this second add nothing.
    StepSeconds(1.0, 0.05);
    EXPECT_TRUE(s->isPlaying()) << "a looping voice";
    auto* rec = engine::AudioOutput::Get().recording();
    // The four values are the gain at the start, -50 dB, -70 dB and back to 0 dB. The starting
    // gain is part of GainsOf but not of the gains list.
    ASSERT_EQ(rec->GainsOf(voice).size(), 4u);
    EXPECT_NEAR(rec->GainsOf(voice)[2], 0.00031623f, 1e-7);
    EXPECT_FLOAT_EQ(rec->GainsOf(voice)[3], 1.0f);
}

TEST_F(AudioTest, APlayingVoiceFollowsItsSourcesVolumeAndMute) {
    auto* s = Source("AudioTests/Click");
    s->loop = true;
    s->Play();
    auto* shot = Resources::Load<AudioClip>("AudioTests/Beep");
    s->PlayOneShot(shot, 0.5f);
    int64_t music = Played()[0].id, oneShot = Played()[1].id;
    // The second 1.0 is deliberate: a frame in which the volume stays the same must not hand on
    // another gain.
    for (float v : {0.0f, 1.0f, 1.0f}) {
        s->volume = v;
        Step();
    }
    s->mute = true;
    Step();
    s->mute = false;
    Step();
    auto* rec = engine::AudioOutput::Get().recording();
    // The first value is the gain at Play; the others come from the steps that changed the level.
    // The one-shot gets the same changes times its scale of 0.5.
    EXPECT_EQ(rec->GainsOf(music), (std::vector<float>{1, 0, 1, 0, 1})) << "stepped 1, 0, 1, muted, heard";
    EXPECT_EQ(rec->GainsOf(oneShot), (std::vector<float>{0.5f, 0, 0.5f, 0, 0.5f})) << "at its scale";
    // A voice that is over follows nothing; a stopped source hands nothing on.
    StepSeconds(0.3, 0.05);
    s->volume = 0.25f;
    Step();
    EXPECT_EQ(rec->GainsOf(oneShot).size(), 5u) << "the 0.25 s beep is over";
    EXPECT_EQ(rec->GainsOf(music).back(), 0.25f);
    s->Stop();
    s->volume = 1.0f;
    Step();
    EXPECT_EQ(rec->GainsOf(music).back(), 0.25f);
    // A destroyed source drops out.
    s->Play();
    // Only the gain from the start remains for this voice, even though two more frames run after
    // the source is destroyed.
    engine::Object::Destroy(s->gameObject());
    Step(2);
    EXPECT_EQ(rec->GainsOf(Played().back().id).size(), 1u);
}

}  // namespace
