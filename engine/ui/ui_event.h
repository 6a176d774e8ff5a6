// Widget events (a button's click, a toggle's change): listeners added in code, and calls set up in a
// template ([{"target": {"ref": "", "component": "HUDPanel"}, "method": "OnSetting"}], the format of
// engine/core/persistent_event.h; a call without "args" to a one-parameter method gets the event's value
// as text). Template calls run first, then the listeners in order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "engine/core/persistent_event.h"
#include "engine/core/registry.h"

namespace engine {

namespace detail {
inline std::string ArgText(bool v) {
    return v ? "true" : "false";
}
inline std::string ArgText(float v) {
    return std::to_string(v);
}
inline std::string ArgText(const std::string& v) {
    return v;
}
// A point as "x,y".
inline std::string ArgText(Vector2 v) {
    return std::to_string(v.x) + "," + std::to_string(v.y);
}
}  // namespace detail

template <class... Args>
class UIEvent {
public:
    using Listener = Delegate<Args...>;

    void AddListener(Listener l) { listeners_.Add(std::move(l)); }
    // An engine object as owner ends the listener with the object.
    template <class T, class F>
    void AddListener(const T* owner, F&& f) {
        listeners_.Add(Listener::Bind(owner, std::forward<F>(f)));
    }
    void RemoveListener(const Listener& l) { listeners_.Remove(l); }
    // Listeners added in code; the template's calls stay.
    void RemoveAllListeners() { listeners_.Clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.Count()); }
    // Neither a template call nor a listener.
    bool empty() const { return calls.empty() && listeners_.Count() == 0; }

    void Invoke(Args... args) const {
        if (!calls.empty()) {
            std::vector<std::string> dyn{detail::ArgText(args)...};
            auto copy = calls;
            for (const auto& c : copy)
                InvokePersistentCall(c, dyn);
        }
        listeners_.Invoke(args...);
    }

    // The calls set up in a template (the format of engine/core/persistent_event.h).
    std::vector<PersistentCall> calls;

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static const char* Name() { return "event"; }
    static void Read(UIEvent<Args...>& out, const Json& v, ReadContext& ctx) {
        PersistentEvent e;
        FieldCodec<PersistentEvent>::Read(e, v, ctx);
        out.calls = std::move(e.calls);
    }
    static Json Write(const UIEvent<Args...>& v, WriteContext& ctx) {
        PersistentEvent e;
        e.calls = v.calls;
        return FieldCodec<PersistentEvent>::Write(e, ctx);
    }
};

}  // namespace engine
