// Sound clips by resource name.
//
// A clip is the resource <path>.wav (read with libsndfile; its samples are kept as interleaved floats)
// or, for a clip without a sound file, <path>.clip.json: {"length": 1.25, "frequency": 44100,
// "channels": 1}. A file that cannot be read gives no clip, with the reason on the error log.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/resources/resources.h"

namespace engine {

class AudioClip : public Asset {
public:
    // Seconds.
    float length = 0;
    int frequency = 0;
    int channels = 0;
    // Frames (one sample per channel each).
    int64_t samples = 0;
    // Interleaved samples in -1..1; empty for a clip without a sound file.
    std::vector<float> data;
};

}  // namespace engine
