/*
 * Loads audio clips for the resource system, either decoding a .wav or taking the format from a
 * JSON description. LoadClip looks for the .wav first and turns to .clip.json when none is
 * located, so a .wav that fails to decode gives no clip instead of falling back. Wave bytes are
 * already in memory, and libsndfile reaches them through the Mem callbacks, which share one
 * MemoryFile as their read position.
 */
#include "engine/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace engine {

namespace {
// Longer clips are refused rather than decoded into memory (about 12 minutes of 48 kHz stereo).
constexpr int64_t kMaxSamples = int64_t{64} * 1024 * 1024;

// libsndfile reads the bytes the resources handed us (so the test overlay works as for any resource).
struct MemoryFile {
    // Not owned: the bytes must outlive the SNDFILE that reads them.
    const std::vector<uint8_t>* bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes->size());
}
// A target equal to the size is allowed and means end of file. One outside the buffer returns -1
// and leaves the position alone. With 100 bytes, SEEK_END and offset -10 move to 90.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? size : 0;
    sf_count_t next = base + offset;
    if (next < 0 || next > size) return -1;
    f->pos = next;
    return f->pos;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = static_cast<sf_count_t>(f->bytes->size());
    // Gives what is left when less than `count` remains: at 90 of 100 bytes a request for 32
    // yields 10, then 0. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    sf_count_t n = std::clamp<sf_count_t>(size - f->pos, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(out, f->bytes->data() + f->pos, static_cast<size_t>(n));
    f->pos += n;
    return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->pos;
}

std::unique_ptr<Asset> ReadWave(std::string_view path, const std::vector<uint8_t>& bytes) {
    MemoryFile file{&bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        Debug::LogError(fmt::format("Audio clip '{}' cannot be read: {}", path, sf_strerror(nullptr)));
        return nullptr;
    }
    // Closes the handle on every return below. It is declared after `file` and `io`, so it is
    // destroyed while they still exist.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> guard(sf, sf_close);
    // Dividing the limit avoids overflow in frames x channels. For stereo it allows 33554432
    // frames.
    if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 ||
        info.frames > kMaxSamples / std::max(info.channels, 1)) {
        Debug::LogError(fmt::format("Audio clip '{}': {} channels at {} Hz with {} frames is refused", path,
                                    info.channels, info.samplerate, info.frames));
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->channels = info.channels;
    clip->frequency = info.samplerate;
    clip->data.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    // A file cut short gives the frames that are there.
    sf_count_t got = sf_readf_float(sf, clip->data.data(), info.frames);
    got = std::max<sf_count_t>(got, 0);
    // Drops the zero-filled tail after a short read, so that data, samples and length agree.
    clip->data.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
    clip->samples = got;
    clip->length = static_cast<float>(static_cast<double>(got) / info.samplerate);
    return clip;
}

std::unique_ptr<Asset> ReadClipData(std::string_view path, const std::string& text) {
    // Parsing without exceptions turns malformed text into a discarded value, which the check
    // below reports.
    auto j = nlohmann::json::parse(text, nullptr, false);
    auto number = [&](const char* key, double def) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() ? it->get<double>() : def;
    };
    if (j.is_discarded() || !j.is_object() || !j.contains("length") || !j["length"].is_number()) {
        Debug::LogError(fmt::format("Audio clip '{}' needs {{\"length\": seconds}}", path));
        return nullptr;
    }
    // Only the length is required. A missing or non-numeric frequency or channel count takes its
    // default.
    double length = number("length", 0), frequency = number("frequency", 44100),
           channels = number("channels", 1);
    if (!std::isfinite(length) || length < 0 || frequency < 1 || frequency > 384000 || channels < 1 ||
        channels > 8) {
        Debug::LogError(fmt::format("Audio clip '{}': length, frequency or channels out of range", path));
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->length = static_cast<float>(length);
    clip->frequency = static_cast<int>(frequency);
    clip->channels = static_cast<int>(channels);
    // A length of 1.25 at 44100 Hz gives 55125 frames; `data` stays empty.
    clip->samples = static_cast<int64_t>(std::llround(length * frequency));
    return clip;
}

std::unique_ptr<Asset> LoadClip(Resources& r, std::string_view path) {
    if (auto wav = r.Locate(path, {".wav"})) {
        auto bytes = r.ReadFile(*wav);
        if (!bytes) return nullptr;
        return ReadWave(path, *bytes);
    }
    if (auto data = r.Locate(path, {".clip.json"})) {
        auto text = ReadTextFile(*data);
        return text ? ReadClipData(path, *text) : nullptr;
    }
    return nullptr;
}

// The comma expression gives the registration a value, so it runs as this constant is initialised.
const bool kClipLoader = (Resources::RegisterDefaultLoader(typeid(AudioClip), LoadClip), true);
}  // namespace

}  // namespace engine
