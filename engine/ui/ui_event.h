// Widget events (a button's click, a toggle's change): listeners added in code, and calls set up in a
// template ({"target": {"ref": "", "component": "HUDPanel"}, "method": "OnSetting", "argument": ""}),
// which reach a registered text-callable method. Template calls run first, then the listeners in order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/registry.h"

namespace engine {

struct PersistentCall {
    Handle<Component> target;
    std::string method;
    std::string argument;
};

namespace detail {
// Calls a registered method by name; reports a missing target or method on the error log.
void InvokePersistent(const PersistentCall& call, const std::vector<std::string>& dynamicArgs);
inline std::string ArgText(bool v) {
    return v ? "true" : "false";
}
inline std::string ArgText(float v) {
    return std::to_string(v);
}
inline std::string ArgText(const std::string& v) {
    return v;
}
}  // namespace detail

template <class... Args>
class UIEvent {
public:
    using Listener = Delegate<Args...>;

    void AddListener(Listener l) { listeners_.Add(std::move(l)); }
    template <class F>
    void AddListener(const void* owner, F&& f) {
        listeners_.Add(Listener::Bind(owner, std::forward<F>(f)));
    }
    void RemoveListener(const Listener& l) { listeners_.Remove(l); }
    // Listeners added in code; the template's calls stay.
    void RemoveAllListeners() { listeners_.Clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.Count()); }

    void Invoke(Args... args) const {
        if (!persistent.empty()) {
            std::vector<std::string> dyn{detail::ArgText(args)...};
            auto calls = persistent;
            for (const auto& c : calls)
                detail::InvokePersistent(c, dyn);
        }
        listeners_.Invoke(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<UIEvent<Args...>> {
    static const char* Name() { return "event"; }
    static void Read(UIEvent<Args...>& out, const Json& v, ReadContext& ctx) {
        FieldCodec<std::vector<PersistentCall>>::Read(out.persistent, v, ctx);
    }
    static Json Write(const UIEvent<Args...>& v, WriteContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Write(v.persistent, ctx);
    }
};

}  // namespace engine
