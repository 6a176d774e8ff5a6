// An event list set up in a template: calls of registered methods on objects of the tree, with text
// arguments, followed by listeners added in code. Invoking runs them in that order.
//
// Template form (a field of a component):
//   "onEnable": [ {"target": {"ref": "Body", "component": "Tests.Lamp"}, "method": "Light", "args": ["2"]},
//                 {"target": "Body", "method": "SetActive", "args": ["false"]} ]
// A target that is a scene object knows "SetActive" (bool); a component knows the methods registered for
// its type (engine/core/registry.h). A call whose target is gone, or whose method is unknown, is reported on
// the error log and skipped; the others still run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"

namespace engine {

struct PersistentCall {
    Handle<Object> target;
    std::string method;
    std::vector<std::string> args;
};

// Runs one call; when the call names no arguments and its method takes as many as `dynamicArgs` holds
// (a widget event's value as text), those are passed.
void InvokePersistentCall(const PersistentCall& call, const std::vector<std::string>& dynamicArgs = {});

class PersistentEvent {
public:
    std::vector<PersistentCall> calls;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<PersistentEvent> {
    static const char* Name() { return "event"; }
    static void Read(PersistentEvent& out, const Json& v, ReadContext& ctx);
    static Json Write(const PersistentEvent& v, WriteContext& ctx);
};

}  // namespace engine
