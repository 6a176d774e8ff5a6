// A byte ring buffer of fixed capacity: writes go after the newest byte and wrap at the end; reads and the
// indexer look from the oldest byte on without removing; Clear drops the oldest bytes.
// Not safe for use from several threads.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace game {

class RingBufferManager {
public:
    // Raised for a read longer than the data or an index past it (messages as the framework logs them).
    class Error : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit RingBufferManager(int capacity);

    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int DataCount() const { return count_; }
    int DataStart() const { return start_; }
    int DataEnd() const { return end_; }
    int GetDataCount() const { return count_; }
    int GetReserveCount() const { return Capacity() - count_; }

    // Copies `count` bytes from `bytes` at `offset` when they fit in the free space; otherwise (also for a
    // negative count or a range outside `bytes`) writes nothing. True when written.
    bool WriteBuffer(std::span<const uint8_t> bytes, int offset, int count);
    bool WriteBuffer(std::span<const uint8_t> bytes);
    // Copies `count` bytes from the oldest on into `target` at `offset`, without removing them.
    void ReadBuffer(std::span<uint8_t> target, int offset, int count) const;
    uint8_t operator[](int index) const;
    // Drops the `count` oldest bytes; a count at or past DataCount empties the buffer.
    void Clear(int count);
    void Clear();

private:
    std::vector<uint8_t> buffer_;
    int count_ = 0;
    int start_ = 0;
    int end_ = 0;
};

}  // namespace game
