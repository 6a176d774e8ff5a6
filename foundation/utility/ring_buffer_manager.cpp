/*
 * Stores bytes in a fixed array used as a circle, where a transfer that crosses the end is split
 * into two copies. Writing moves the end, clearing moves the start, and reading moves neither.
 * Start and end are equal both when the buffer is empty and when it is full, so the count is kept
 * separately and tells the two apart.
 */
#include "foundation/utility/ring_buffer_manager.h"

#include <algorithm>
#include <cstring>

namespace game {

RingBufferManager::RingBufferManager(int capacity) : buffer_(static_cast<size_t>(std::max(capacity, 0))) {}

bool RingBufferManager::WriteBuffer(std::span<const uint8_t> bytes, int offset, int count) {
    if (count < 0 || offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > bytes.size())
        return false;
    if (count > GetReserveCount()) return false;
    const int cap = Capacity();
    // With capacity 8, end 6 and 5 bytes, 2 go to the tail and 3 to the front, and the new end is
    // 3.
    const int first = std::min(count, cap - end_);
    if (first > 0) std::memcpy(buffer_.data() + end_, bytes.data() + offset, static_cast<size_t>(first));
    if (count > first)
        std::memcpy(buffer_.data(), bytes.data() + offset + first, static_cast<size_t>(count - first));
    // A capacity of zero accepts only empty writes, and must not reach the modulo.
    if (cap > 0) end_ = (end_ + count) % cap;
    count_ += count;
    return true;
}

bool RingBufferManager::WriteBuffer(std::span<const uint8_t> bytes) {
    // Compared as size_t before the narrowing to int, which could change a very large size.
    if (bytes.size() > static_cast<size_t>(GetReserveCount())) return false;
    return WriteBuffer(bytes, 0, static_cast<int>(bytes.size()));
}

void RingBufferManager::ReadBuffer(std::span<uint8_t> target, int offset, int count) const {
    if (count > count_) throw Error("环形缓冲区异常，读取长度大于数据长度");
    if (count < 0 || offset < 0 || static_cast<size_t>(offset) + static_cast<size_t>(count) > target.size())
        throw std::out_of_range("ring buffer read outside the target");
    const int cap = Capacity();
    const int first = std::min(count, cap - start_);
    if (first > 0) std::memcpy(target.data() + offset, buffer_.data() + start_, static_cast<size_t>(first));
    if (count > first)
        std::memcpy(target.data() + offset + first, buffer_.data(), static_cast<size_t>(count - first));
}

uint8_t RingBufferManager::operator[](int index) const {
    if (index < 0 || index >= count_) throw Error("环形缓冲区异常，索引溢出");
    return buffer_[static_cast<size_t>((start_ + index) % Capacity())];
}

void RingBufferManager::Clear(int count) {
    if (count < 0) return;
    if (count >= count_) {
        Clear();
        return;
    }
    // Here count is below count_, so the capacity is above zero and the modulo is defined.
    start_ = (start_ + count) % Capacity();
    count_ -= count;
}

void RingBufferManager::Clear() {
    count_ = 0;
    start_ = 0;
    end_ = 0;
}

}  // namespace game
