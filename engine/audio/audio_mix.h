// Mixing voices into an output block: a pure function of the voices and the output format, so that a
// device's callback and the tests run the same code.
//
// Each voice is added at its level into the block (cleared first): resampled linearly from its clip's
// frequency; a mono voice goes to every output channel, a voice of more channels is averaged into a
// mono output and goes channel by channel into any other (channels it lacks stay silent). A level change
// ramps linearly across the block, so a fade steps without clicks. A voice that does not loop is marked
// finished once it has played its last frame (the rest of the block is silent for it); one without
// samples is finished at once. The sum is clipped to -1..1.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct MixVoice {
    int64_t id = 0;
    const float* samples = nullptr;  // interleaved, `frames` x `channels`
    int64_t frames = 0;
    int channels = 1;
    int frequency = 44100;
    bool loop = false;
    float gain = 1;       // the level asked for
    float applied = 1;    // the level reached at the end of the last block (start it at `gain`)
    double position = 0;  // in the clip's frames
    bool finished = false;
};

struct MixFormat {
    int frequency = 44100;
    int channels = 2;
};

void MixVoices(std::vector<MixVoice>& voices, float* out, int frames, const MixFormat& format);

}  // namespace engine
