// A double-buffered queue: producer threads enqueue, one consumer drains. Enqueue and the swap take the
// same lock, so an item lands either in the queue being drained before the swap or in the next one. The
// consumer takes its items one by one under the lock too, so Count may be read from any thread; the
// action runs outside the lock and may enqueue.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

namespace game {

template <class T>
class QueueAsync {
public:
    // The last buffer index before it wraps back to 1 (keeping its parity, so the queue roles alternate).
    static constexpr int32_t kLastIndex = 2'147'483'646;

    QueueAsync() = default;
    // Starts at a given buffer index (tests check the wrap).
    explicit QueueAsync(int32_t bufferIndex) : index_(bufferIndex < 0 ? 0 : bufferIndex) {}

    void Enqueue(T item) {
        std::lock_guard lock(mutex_);
        queues_[index_ % 2].push_back(std::move(item));
    }

    // Swaps the queues, then hands every item of the queue to drain to the action, oldest first.
    template <class F>
    void DequeueSafeAll(F action) {
        int drain;
        {
            std::lock_guard lock(mutex_);
            index_ = index_ >= kLastIndex ? 1 : index_ + 1;
            drain = (index_ + 1) % 2;
        }
        for (;;) {
            T item;
            {
                std::lock_guard lock(mutex_);
                auto& q = queues_[drain];
                if (q.empty()) return;
                item = std::move(q.front());
                q.pop_front();
            }
            if (HasAction(action)) action(std::move(item));
        }
    }
    void DequeueSafeAll() { DequeueSafeAll(std::function<void(T)>()); }

    // Items left in the queue to drain.
    int Count() const {
        std::lock_guard lock(mutex_);
        return static_cast<int>(queues_[(index_ + 1) % 2].size());
    }
    int32_t BufferIndex() const {
        std::lock_guard lock(mutex_);
        return index_;
    }

private:
    template <class F>
    static bool HasAction(const F& action) {
        if constexpr (std::is_pointer_v<F> || std::is_same_v<F, std::function<void(T)>>) {
            return static_cast<bool>(action);
        } else {
            return true;
        }
    }

    mutable std::mutex mutex_;
    std::deque<T> queues_[2];
    int32_t index_ = 0;
};

}  // namespace game
