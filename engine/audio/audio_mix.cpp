/*
 * Adds playing voices into one interleaved block of floats. MixVoices clears the block, has MixOne
 * add each unfinished voice, and clamps after the last one, so the sum may exceed the range in
 * between. Position, applied level and the finished flag live in the voice, which lets the next
 * block continue where this one stopped.
 */
#include "engine/audio/audio_mix.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The clip's sample of `channel` at frame `i`; past the end, the first frame for a loop, else silence.
float SampleAt(const MixVoice& v, int64_t i, int channel) {
    if (i >= v.frames) {
        if (!v.loop) return 0.0f;
        // Interpolation asks for frame i + 1, so a loop's last frame blends into its first without
        // a jump.
        i %= v.frames;
    }
    return v.samples[i * v.channels + channel];
}

// The voice's value for output channel `c` at the fractional frame `pos`.
float Value(const MixVoice& v, double pos, int c, int outChannels) {
    auto i = static_cast<int64_t>(pos);
    // At position 2.25, samples 0.4 and 0.8 in frames 2 and 3 give 0.5.
    auto frac = static_cast<float>(pos - static_cast<double>(i));
    auto at = [&](int channel) {
        float a = SampleAt(v, i, channel);
        float b = SampleAt(v, i + 1, channel);
        return a + (b - a) * frac;
    };
    if (v.channels == 1) return at(0);
    if (outChannels == 1) {
        float sum = 0;
        for (int k = 0; k < v.channels; ++k)
            sum += at(k);
        return sum / static_cast<float>(v.channels);
    }
    return c < v.channels ? at(c) : 0.0f;
}

void MixOne(MixVoice& v, float* out, int frames, const MixFormat& format) {
    if (!v.samples || v.frames <= 0 || v.channels <= 0 || v.frequency <= 0) {
        v.finished = true;
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip in a 44100 Hz block advances by 0.5.
    const double step = static_cast<double>(v.frequency) / static_cast<double>(format.frequency);
    const float from = v.applied, to = v.gain;
    for (int f = 0; f < frames; ++f) {
        if (!v.loop && v.position >= static_cast<double>(v.frames)) {
            v.finished = true;
            break;
        }
        // f + 1 makes the last frame reach `to`: from 0 to 1 over four frames gives 0.25, 0.5,
        // 0.75, 1.
        float g = from + (to - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
        for (int c = 0; c < format.channels; ++c)
            out[f * format.channels + c] += g * Value(v, v.position, c, format.channels);
        v.position += step;
        // Keeps the overshoot, so pitch and phase hold across the loop: 100.5 in a clip of 100
        // frames becomes 0.5.
        if (v.loop && v.position >= static_cast<double>(v.frames))
            v.position = std::fmod(v.position, static_cast<double>(v.frames));
    }
    // Catches a voice that ends exactly with the block, which would otherwise be reported one
    // block late.
    if (!v.loop && v.position >= static_cast<double>(v.frames)) v.finished = true;
    v.applied = to;
}

}  // namespace

void MixVoices(std::vector<MixVoice>& voices, float* out, int frames, const MixFormat& format) {
    if (frames <= 0 || format.channels <= 0 || format.frequency <= 0) return;
    const int n = frames * format.channels;
    std::fill(out, out + n, 0.0f);
    for (auto& v : voices) {
        if (!v.finished) MixOne(v, out, frames, format);
    }
    for (int i = 0; i < n; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
