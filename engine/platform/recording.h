// A list of records that any thread may add to and read: what the platform stand-ins were asked to do.
#pragma once

#include <mutex>
#include <vector>

namespace engine {

template <class T>
class Recording {
public:
    void Record(T entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(entry));
    }
    // A copy, in the order recorded.
    std::vector<T> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<T> entries_;
};

}  // namespace engine
