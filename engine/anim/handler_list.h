// Callbacks kept by token: adding hands out a token (from 1, never reused within the list), removing by
// token takes the callback out. Removing during a call is safe: a removed callback is never called again,
// not even later in the same call, and callbacks added during a call wait for the next one.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class HandlerList {
public:
    using Fn = std::function<void(Args...)>;

    // 0 for an empty callback (nothing is added).
    int Add(Fn fn) {
        if (!fn) return 0;
        int token = next_++;
        // During a call the list being called stays as it is; the new one joins when the call ends.
        (depth_ > 0 ? added_ : items_).push_back({token, std::move(fn), false});
        return token;
    }
    // False when the token is not (or no longer) in the list.
    bool Remove(int token) {
        for (auto it = added_.begin(); it != added_.end(); ++it) {
            if (it->token != token) continue;
            added_.erase(it);  // never called yet
            return true;
        }
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->token != token || it->removed) continue;
            if (depth_ > 0) {
                it->removed = true;  // the call in progress may be running it; erased when the call ends
                ++pendingErase_;
            } else {
                items_.erase(it);
            }
            return true;
        }
        return false;
    }
    void Clear() {
        added_.clear();
        if (depth_ == 0) {
            items_.clear();
            return;
        }
        for (auto& item : items_) {
            if (!item.removed) {
                item.removed = true;
                ++pendingErase_;
            }
        }
    }
    bool Contains(int token) const {
        const auto live = [token](const Item& item) { return item.token == token && !item.removed; };
        return std::any_of(items_.begin(), items_.end(), live) ||
               std::any_of(added_.begin(), added_.end(), live);
    }
    size_t Count() const { return items_.size() - pendingErase_ + added_.size(); }
    bool Empty() const { return Count() == 0; }

    // Calls every callback present when the call began, in the order added. An error escaping a callback
    // goes to `onError` (when given; else it propagates) and the others still run.
    void Invoke(const std::function<void(std::exception_ptr)>& onError, Args... args) {
        if (items_.empty()) return;
        ++depth_;
        struct Leave {
            HandlerList* self;
            ~Leave() { self->EndCall(); }
        } leave{this};
        // Callbacks added meanwhile wait in `added_`, so the called ones stay in place.
        const size_t n = items_.size();
        for (size_t i = 0; i < n; ++i) {
            if (items_[i].removed) continue;
            if (!onError) {
                items_[i].fn(args...);
                continue;
            }
            try {
                items_[i].fn(args...);
            } catch (...) {
                onError(std::current_exception());
            }
        }
    }

private:
    struct Item {
        int token;
        Fn fn;
        bool removed;
    };
    void EndCall() {
        if (--depth_ > 0) return;
        if (pendingErase_ > 0) {
            std::erase_if(items_, [](const Item& item) { return item.removed; });
            pendingErase_ = 0;
        }
        for (Item& item : added_)
            items_.push_back(std::move(item));
        added_.clear();
    }

    // Vectors, empty until used: a new list allocates nothing.
    std::vector<Item> items_;
    std::vector<Item> added_;
    int next_ = 1;
    int depth_ = 0;
    size_t pendingErase_ = 0;
};

}  // namespace engine
