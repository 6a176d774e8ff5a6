/*
 * Keeps one priority-ordered listener list per message type and delivers each message from a
 * snapshot of that list. While a type is being delivered its entries are only flagged, because
 * running snapshots hold raw pointers to them. The depth counter tells when the outermost delivery
 * has ended and flagged entries can be freed.
 */
#include "foundation/messaging/msg_center.h"

#include <algorithm>

#include "engine/core/exception.h"
#include "engine/core/log.h"

namespace game {

const MsgArgs& MsgCenter::EmptyArgs() {
    static const MsgArgs empty;
    return empty;
}

// Dead listeners are purged only when no delivery of the type runs, since erasing would free
// entries a snapshot still points to. With priorities 0, 5, 10 listed, a new 5 goes between 0 and
// the old 5.
void MsgCenter::RegisterObserver(MsgType type, const EventListenerDelegate& listener, int32_t priority) {
    if (!listener) {
        engine::Debug::LogError("registerObserver: listener不能为空");
        return;
    }
    Info& info = notifications[type];
    // Listeners whose objects are gone would otherwise stay until the type is sent.
    if (!info.isExecute()) std::erase_if(info.funcs, [](const auto& e) { return !e->listener.Alive(); });
    for (const auto& e : info.funcs) {
        if (e->listener == listener) return;  // keeps its place and its first priority
    }
    // In front of the listeners of the same priority: before the first entry whose priority is not lower.
    auto at = std::find_if(info.funcs.begin(), info.funcs.end(),
                           [priority](const auto& e) { return e->priority >= priority; });
    info.funcs.insert(at, std::make_unique<Entry>(Entry{listener, priority, false}));
}

void MsgCenter::RemoveObserver(MsgType type, const EventListenerDelegate& listener) {
    if (!listener) {
        engine::Debug::LogError("removeObserver: listener不能为空");
        return;
    }
    auto it = notifications.find(type);
    if (it == notifications.end()) return;
    Info& info = it->second;
    auto e = std::find_if(info.funcs.begin(), info.funcs.end(),
                          [&](const auto& entry) { return entry->listener == listener; });
    if (e == info.funcs.end()) return;
    if (info.isExecute()) {
        // Checking the flag first counts each entry once, even when its removal is requested
        // twice.
        if (!(*e)->removing) {
            (*e)->removing = true;
            ++info.pendingRemovals;
        }
        return;
    }
    info.funcs.erase(e);
}

// The map nodes themselves stay, so the Info reference held by a running SendMsg remains valid.
void MsgCenter::RemoveAllObservers() {
    for (auto& [type, info] : notifications) {
        if (info.isExecute()) {
            for (auto& e : info.funcs) {
                if (!e->removing) {
                    e->removing = true;
                    ++info.pendingRemovals;
                }
            }
        } else {
            info.funcs.clear();
            info.pendingRemovals = 0;
        }
    }
}

void MsgCenter::ApplyRemovals(Info& info) {
    if (info.pendingRemovals == 0) return;
    std::erase_if(info.funcs, [](const auto& e) { return e->removing; });
    info.pendingRemovals = 0;
}

void MsgCenter::SendMsg(MsgType type, const MsgArgs& arguments) {
    auto it = notifications.find(type);
    if (it == notifications.end()) return;
    // Entries stay at their addresses while any delivery of the type runs: erasing happens only at depth 0.
    Info& info = it->second;
    // Nested sends stack their ranges: an outer send with three listeners uses slots 0 to 2, and
    // one sent from inside it starts at 3. Indices are used because growth may move the vector's
    // storage.
    const size_t begin = snapshot_.size();
    for (const auto& e : info.funcs)
        snapshot_.push_back(e.get());
    const size_t end = snapshot_.size();
    ++info.depth;

    std::exception_ptr error;
    for (size_t i = begin; i < end; ++i) {
        Entry* e = snapshot_[i];
        // Checked at call time, as an earlier listener may have removed this one after the
        // snapshot was taken.
        if (e->removing) continue;
        if (!e->listener.Alive()) {
            // Its object was destroyed without removing it: dropped like a removal.
            e->removing = true;
            ++info.pendingRemovals;
            continue;
        }
        try {
            e->listener(type, arguments);
        } catch (...) {
            // Held back rather than thrown here, so the snapshot and depth are restored first.
            error = std::current_exception();
            break;
        }
    }

    // Drops this send's pointers before ApplyRemovals can free the entries behind them.
    snapshot_.resize(begin);
    if (--info.depth == 0) ApplyRemovals(info);
    if (error) {
        throw engine::Exception("Error dispatching event" + MsgTypeName(type) + ": " +
                                    engine::ExceptionMessage(error) + " " +
                                    engine::ExceptionStackTrace(error),
                                error);
    }
}

const MsgCenter::Info* MsgCenter::Find(MsgType type) const {
    auto it = notifications.find(type);
    return it == notifications.end() ? nullptr : &it->second;
}

size_t MsgCenter::ListenerCount(MsgType type) const {
    const Info* info = Find(type);
    return info ? info->funcs.size() : 0;
}

}  // namespace game
