// The game's synchronous broadcast channel: a part that changes shared state sends a message of one
// MsgType, and every listener registered for that type is called, in priority order, before SendMsg
// returns.
//
// Order: ascending priority; among equal priorities the most recently registered first. Registering a
// listener that is already listed does nothing. Removal during a delivery of the same type is deferred:
// the listener is skipped by the running deliveries and taken out when the outermost one ends. Listeners
// registered during a delivery are called from the next send on. A listener made on an engine object
// (engine/core/delegate.h) whose object was destroyed without removing it is skipped and dropped, never
// called, also when an earlier listener of the same delivery destroyed it. A listener that throws stops the
// delivery; SendMsg then throws "Error dispatching event<Type>: <message> <stack trace>" with the error
// attached.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.h"
#include "foundation/messaging/msg_arg.h"
#include "foundation/messaging/msg_type.h"
#include "foundation/utility/singleton.h"

namespace game {

// A listener: same method on the same object is the same listener.
//   EventListenerDelegate(this, &HUDPanel::OnGoldChange)
using EventListenerDelegate = engine::Delegate<MsgType, const MsgArgs&>;

class MsgCenter : public Singleton<MsgCenter> {
public:
    // One listener of a type's list.
    struct Entry {
        EventListenerDelegate listener;
        int32_t priority = 0;
        bool removing = false;  // removal requested during a delivery
    };
    // The listener list of one type.
    struct Info {
        std::vector<std::unique_ptr<Entry>> funcs;  // ascending by priority
        int pendingRemovals = 0;
        int depth = 0;  // nested deliveries under way
        bool isExecute() const { return depth > 0; }
    };

    void RegisterObserver(MsgType type, const EventListenerDelegate& listener, int32_t priority = 0);
    void RemoveObserver(MsgType type, const EventListenerDelegate& listener);
    void SendMsg(MsgType type, const MsgArgs& arguments);
    void SendMsg(MsgType type) { SendMsg(type, EmptyArgs()); }
    // Empties every list (removals of lists under delivery are deferred like any other).
    void RemoveAllObservers();

    // The one array shared by sends without arguments.
    static const MsgArgs& EmptyArgs();

    // For tests and tools: the type's list, or null when nobody ever registered for it.
    const Info* Find(MsgType type) const;
    // Listeners currently listed for the type (including ones whose removal is pending).
    size_t ListenerCount(MsgType type) const;

private:
    void ApplyRemovals(Info& info);

    std::unordered_map<MsgType, Info> notifications;
    // Snapshots of running deliveries, stacked for nested sends so a send allocates nothing once warm.
    std::vector<Entry*> snapshot_;
};

}  // namespace game
