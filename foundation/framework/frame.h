// Frames of the debug command service: a 4-byte little-endian length L, then one record of L bytes.
// Lengths of 0 or less, or above the cap, are refused before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/framework/serialized_data.h"

namespace Vessmark {

inline constexpr int32_t kMaxFrameLength = 1 << 20;

// The length field and the record's bytes.
std::vector<uint8_t> EncodeFrame(const SerializedData& record);

// Reassembles frames from bytes that arrive in pieces of any size.
class FrameReader {
public:
    enum class Status { NeedMore, Frame, BadLength };

    // Consumes bytes from `in` (advancing it) until a frame is complete, more bytes are needed, or the
    // length field is bad. After Frame, body() holds the record's bytes until the next call.
    Status Feed(std::span<const uint8_t>& in);
    const std::vector<uint8_t>& body() const { return body_; }
    // The length field read last, for reports.
    int32_t length() const { return expected_; }
    void Reset();

private:
    uint8_t header_[4] = {};
    size_t headerHave_ = 0;
    int32_t expected_ = -1;  // -1 while a length field is awaited
    std::vector<uint8_t> body_;
    bool bodyDone_ = false;
};

// Decodes one record; when `logEntries` each entry is logged at info level as it is read.
SerializedData DecodeRecord(std::span<const uint8_t> bytes, bool logEntries);

}  // namespace Vessmark
