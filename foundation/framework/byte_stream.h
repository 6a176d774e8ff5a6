// Sequential byte streams of the stream format: a reader over bytes it does not own and a writer that
// appends to its own buffer. A read that needs more bytes than are left fails before it moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/framework/format_error.h"

namespace Vessmark {

class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t position() const { return position_; }
    size_t remaining() const { return bytes_.size() - position_; }
    bool AtEnd() const { return position_ == bytes_.size(); }

    // The next n bytes, consumed; throws OutOfRangeError (and consumes nothing) when fewer are left.
    const uint8_t* Take(size_t n) {
        if (n > remaining()) {
            throw OutOfRangeError("stream holds " + std::to_string(remaining()) + " bytes, " +
                                  std::to_string(n) + " needed");
        }
        const uint8_t* p = bytes_.data() + position_;
        position_ += n;
        return p;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

class StreamWriter {
public:
    void Write(const void* data, size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + n);
    }
    void WriteByte(uint8_t b) { bytes_.push_back(b); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> Release() { return std::move(bytes_); }
    size_t size() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace Vessmark
