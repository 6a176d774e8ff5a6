// Turns the engine's named animation events into listener calls. The animator's (and a legacy clip's)
// events call the text-callable method "AnimationStringEvent" with the event's text on the object's
// components; AnimatorEventManager relays it to the listeners of that name.
//
// Listeners, per event name (one EventCell a name, made on first use, kept for the component's life):
// - set on the scene: the cell's `onceEvent` and `generalEvent`, template event lists
//     {"type": "AnimatorEventManager", "fields": {"eventList": [{"eventName": "hit",
//       "onceEvent": [], "generalEvent": [{"target": {"ref": "..", "component": ".."}, "method": "..."}]}]}}
// - added at run time: identity delegates (engine/core/delegate.h), so RemoveEvent finds the one it is given.
//
// AnimationStringEvent(name), only while the component is active and enabled: every cell of that name, in
// list order, runs its once listeners (scene ones, then run-time ones), then its general listeners (the
// same). Run-time once listeners are dropped as they run; scene ones stay. A listener added during a
// dispatch waits for the next event; one removed during a dispatch is not called. RemoveEvent removes the
// listener (every time it was added) from both run-time lists of the first cell of that name. Empty names
// are ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/persistent_event.h"

namespace game {

class AnimationEventManager : public engine::Component {
public:
    using Action = engine::Delegate<>;

    virtual void AddGeneralEvent(const std::string& eventName, Action action) = 0;
    virtual void RemoveEvent(const std::string& eventName, const Action& action) = 0;
    virtual void AddOnceEvent(const std::string& eventName, Action action) = 0;
    virtual void AnimationStringEvent(const std::string& name) = 0;
};

class AnimatorEventManager : public AnimationEventManager {
public:
    class EventCell {
    public:
        std::string eventName;
        engine::PersistentEvent onceEvent;
        engine::PersistentEvent generalEvent;

        EventCell();
        EventCell(const EventCell& other);
        EventCell& operator=(const EventCell& other);
        EventCell(EventCell&&) noexcept = default;
        EventCell& operator=(EventCell&&) noexcept = default;
        ~EventCell();

        bool IsEventMatch(std::string_view name) const { return eventName == name; }
        void OnEvent();

        void AddOnce(Action action);
        void AddGeneral(Action action);
        // From both run-time lists.
        void Remove(const Action& action);
        size_t onceListenerCount() const;
        size_t generalListenerCount() const;

    private:
        class Listeners;
        // On the heap, so a dispatch survives the cell list growing under it.
        std::shared_ptr<Listeners> once_;
        std::shared_ptr<Listeners> general_;
    };

    std::vector<EventCell> eventList;

    void AddGeneralEvent(const std::string& eventName, Action action) override;
    void RemoveEvent(const std::string& eventName, const Action& action) override;
    void AddOnceEvent(const std::string& eventName, Action action) override;
    void AnimationStringEvent(const std::string& name) override;
    // The first cell of that name; null when none.
    EventCell* FindeEventCell(std::string_view name);

private:
    EventCell& CellFor(const std::string& eventName);
};

}  // namespace game
