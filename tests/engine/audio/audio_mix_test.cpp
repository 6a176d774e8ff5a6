// Mixing voices into a block, without a device.
#include "engine/audio/audio_mix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::MixFormat;
using engine::MixVoice;
using engine::MixVoices;

// Borrows the sample data, so the vector must outlive the voice. `applied` starts equal to `gain`,
// which keeps the first block free of a level ramp.
MixVoice Voice(const std::vector<float>& samples, int channels, int frequency, float gain = 1.0f,
               bool loop = false) {
    MixVoice v;
    v.samples = samples.data();
    v.frames = static_cast<int64_t>(samples.size()) / channels;
    v.channels = channels;
    v.frequency = frequency;
    v.gain = v.applied = gain;
    v.loop = loop;
    return v;
}

// Takes the voices by reference because mixing changes them: position, applied level and finished
// flag carry over to the next call.
std::vector<float> Mix(std::vector<MixVoice>& voices, int frames, MixFormat format) {
    std::vector<float> out(static_cast<size_t>(frames * format.channels), 7.0f);  // cleared by the mix
    MixVoices(voices, out.data(), frames, format);
    return out;
}

void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
    // Stops this helper before the loop could read past the shorter vector.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-6) << "at " << i;
}

TEST(AudioMixTest, ChannelsAndFrequenciesAreConverted) {
    const std::vector<float> mono = {0.0f, 0.2f, 0.4f, 0.6f};
    const std::vector<float> stereo = {0.2f, 0.6f, -0.4f, 0.0f};
    struct Case {
        const char* name;
        const std::vector<float>* samples;
        int channels;
        int frequency;
        float gain;
        MixFormat format;
        int frames;
        // Interleaved samples, frames times the format's channels in number.
        std::vector<float> out;
        bool finished;
    };
    // At half the frequency each output frame moves 0.5 source frames: 0.2 and 0.4 have 0.3
    // between them, and the last 0.6 fades through 0.3 into silence. Stereo into mono averages,
    // (0.2 + 0.6) / 2 = 0.4. `finished` is set in the block that uses up the last frame, so one
    // frame out of two leaves it false.
    const Case cases[] = {
        {"mono to both sides at its level",
         &mono,
         1,
         1000,
         0.5f,
         {1000, 2},
         5,
         {0, 0, 0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0},
         true},
        {"half the frequency: twice the frames, in between by line",
         &mono,
         1,
         500,
         1.0f,
         {1000, 1},
         10,
         {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f, 0, 0},
         true},
        {"twice the frequency: every other frame", &mono, 1, 2000, 1.0f, {1000, 1}, 3, {0, 0.4f, 0}, true},
        {"stereo into mono: the mean", &stereo, 2, 1000, 1.0f, {1000, 1}, 2, {0.4f, -0.2f}, true},
        {"stereo into stereo: side by side",
         &stereo,
         2,
         1000,
         1.0f,
         {1000, 2},
         2,
         {0.2f, 0.6f, -0.4f, 0},
         true},
        {"stereo into four channels: the rest silent",
         &stereo,
         2,
         1000,
         1.0f,
         {1000, 4},
         1,
         {0.2f, 0.6f, 0, 0},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MixVoice> voices = {Voice(*c.samples, c.channels, c.frequency, c.gain)};
        ExpectNear(Mix(voices, c.frames, c.format), c.out);
        EXPECT_EQ(voices[0].finished, c.finished);
    }
}

TEST(AudioMixTest, ALoopWrapsAndPlaysOnAcrossBlocks) {
    const std::vector<float> samples = {0.1f, 0.2f, 0.3f};
    std::vector<MixVoice> voices = {Voice(samples, 1, 1000, 1.0f, true)};
    ExpectNear(Mix(voices, 4, {1000, 1}), {0.1f, 0.2f, 0.3f, 0.1f});
    // The first block ended on the 0.1 after the wrap, so this one has to go on with 0.2; a
    // restart per block would give 0.1.
    ExpectNear(Mix(voices, 4, {1000, 1}), {0.2f, 0.3f, 0.1f, 0.2f});
    EXPECT_FALSE(voices[0].finished);
    // Resampled across the seam: the last frame leads into the first.
    std::vector<MixVoice> slow = {Voice(samples, 1, 500, 1.0f, true)};
    // The sixth value lies halfway between the last frame and the first, (0.3 + 0.1) / 2 = 0.2. A
    // voice that does not loop would fade towards silence there and give 0.15.
    ExpectNear(Mix(slow, 7, {1000, 1}), {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.2f, 0.1f});
}

TEST(AudioMixTest, ALevelChangeRampsAcrossTheBlock) {
    const std::vector<float> ones(16, 1.0f);
    std::vector<MixVoice> voices = {Voice(ones, 1, 1000, 1.0f, true)};
    // Only the target changes; `applied` is still 1.0, and the mix moves from there to the new
    // gain.
    voices[0].gain = 0.0f;
    // Each of the four frames takes a quarter of the change and the last one lands on the target,
    // so the next block starts without a jump.
    ExpectNear(Mix(voices, 4, {1000, 1}), {0.75f, 0.5f, 0.25f, 0.0f});
    EXPECT_EQ(voices[0].applied, 0.0f);
    ExpectNear(Mix(voices, 2, {1000, 1}), {0, 0});
    voices[0].gain = 0.5f;
    // The same ramp upwards: 0 to 0.5 over two frames gives 0.25 and 0.5.
    ExpectNear(Mix(voices, 2, {1000, 1}), {0.25f, 0.5f});
}

TEST(AudioMixTest, VoicesAddUpAndTheSumIsClipped) {
    const std::vector<float> loud(4, 0.8f);
    const std::vector<float> low(4, -0.7f);
    // The sum is 0.8 + 0.2 + 0.8 = 1.8, held at 1.0.
    std::vector<MixVoice> voices = {Voice(loud, 1, 1000), Voice(loud, 1, 1000, 0.25f), Voice(loud, 1, 1000)};
    ExpectNear(Mix(voices, 1, {1000, 1}), {1.0f});
    voices = {Voice(low, 1, 1000), Voice(low, 1, 1000)};
    ExpectNear(Mix(voices, 1, {1000, 1}), {-1.0f});
    // Gains apply before adding: 0.4 - 0.35 = 0.05, well inside the range and left as it is.
    voices = {Voice(loud, 1, 1000, 0.5f), Voice(low, 1, 1000, 0.5f)};
    ExpectNear(Mix(voices, 1, {1000, 1}), {0.05f});
}

TEST(AudioMixTest, FinishedAndEmptyVoicesAreSilent) {
    const std::vector<float> samples = {0.5f, 0.5f};
    MixVoice empty;  // a clip without sound data
    std::vector<MixVoice> voices = {Voice(samples, 1, 1000), empty};
    ExpectNear(Mix(voices, 3, {1000, 1}), {0.5f, 0.5f, 0});
    EXPECT_TRUE(voices[0].finished);
    // A voice without samples counts as finished after its first mix.
    EXPECT_TRUE(voices[1].finished);
    {
        SCOPED_TRACE("a finished voice adds nothing");
        ExpectNear(Mix(voices, 2, {1000, 1}), {0, 0});
    }
    // Mix() always sizes and fills its own buffer, so the zero-frame case calls MixVoices directly
    // on a value that must survive.
    std::vector<float> untouched = {3.0f};
    MixVoices(voices, untouched.data(), 0, {1000, 1});
    EXPECT_EQ(untouched[0], 3.0f) << "an empty block writes nothing";
}

}  // namespace
