/*
 * Runs the calls stored in an event and converts the event to and from JSON.
 * PersistentEvent::Invoke hands each stored call to InvokePersistentCall, which finds the method
 * through the type registry and passes its arguments as text, and then runs the listeners added in
 * code. Stored calls go through the codec; listeners are never written.
 */
#include "engine/core/persistent_event.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Any other text, "TRUE" and "yes" included, counts as false without an error.
bool TextToBool(const std::string& s) {
    return s == "true" || s == "True" || s == "1";
}

}  // namespace

void InvokePersistentCall(const PersistentCall& call, const std::vector<std::string>& dynamicArgs) {
    Object* target = call.target.get();
    if (!target) {
        Debug::LogError(fmt::format("Event call \"{}\": its target is gone", call.method));
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        if (call.method == "SetActive" && call.args.size() == 1) {
            go->SetActive(TextToBool(call.args[0]));
            return;
        }
        Debug::LogError(
            fmt::format("Event call \"{}\" on the object \"{}\": unknown", call.method, go->name()));
        return;
    }
    // The lookup uses the dynamic type, so a target whose own class is not registered has no
    // methods here, even if its base is registered.
    const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*target)));
    const MethodInfo* m = info ? info->FindMethod(call.method) : nullptr;
    // With no stored arguments, dynamicArgs {"0.5"} goes to a method taking one parameter, while a
    // method taking none still gets the empty stored list.
    const auto& args = call.args.empty() && m && static_cast<size_t>(m->parameterCount) == dynamicArgs.size()
                           ? dynamicArgs
                           : call.args;
    if (!m || m->isStatic || static_cast<size_t>(m->parameterCount) != args.size()) {
        Debug::LogError(fmt::format("Event call \"{}\" with {} arguments on \"{}\": no such method",
                                    call.method, call.args.size(), target->name()));
        return;
    }
    m->Invoke(*info, info->AddressOf(target), args);
}

void PersistentEvent::Invoke() const {
    // A call may change this event (a listener that clears it): run on copies.
    auto persistent = calls;
    for (const auto& call : persistent)
        InvokePersistentCall(call);
    // Copied only after the stored calls have run, so a listener added by one of them runs now,
    // while one added by a listener waits for the next Invoke.
    auto listeners = listeners_;
    for (const auto& l : listeners) {
        if (l) l();
    }
}

void FieldCodec<PersistentEvent>::Read(PersistentEvent& out, const Json& v, ReadContext& ctx) {
    if (!v.is_array()) detail::CodecError("a list of calls", v);
    // Reading replaces the stored calls instead of adding to them.
    out.calls.clear();
    for (const auto& e : v) {
        if (!e.is_object() || !e.contains("target") || !e.contains("method")) detail::CodecError("a call", e);
        PersistentCall call;
        FieldCodec<Handle<Object>>::Read(call.target, e["target"], ctx);
        FieldCodec<std::string>::Read(call.method, e["method"], ctx);
        if (e.contains("args")) FieldCodec<std::vector<std::string>>::Read(call.args, e["args"], ctx);
        out.calls.push_back(std::move(call));
    }
}

Json FieldCodec<PersistentEvent>::Write(const PersistentEvent& v, WriteContext& ctx) {
    Json out = Json::array();
    for (const auto& call : v.calls) {
        out.push_back({{"target", ctx.WriteReference(call.target.get())},
                       {"method", call.method},
                       {"args", FieldCodec<std::vector<std::string>>::Write(call.args, ctx)}});
    }
    return out;
}

}  // namespace engine
