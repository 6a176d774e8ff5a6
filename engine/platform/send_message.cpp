/*
 * Delivers a text message to the components of a named scene object, either at once or through the
 * runtime's post queue. The queued form owns its strings and ends in the immediate form, so the
 * object is looked up at delivery, not when the message is sent.
 */
#include "engine/platform/send_message.h"

#include <typeindex>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

void SendMessage(std::string objectName, std::string methodName, std::string argument) {
    Runtime::Current().Post([o = std::move(objectName), m = std::move(methodName), a = std::move(argument)] {
        SendMessageNow(o, m, a);
    });
}

int SendMessageNow(std::string_view objectName, std::string_view methodName, std::string_view argument) {
    GameObject* go = GameObject::Find(objectName);
    if (!go) {
        Debug::LogError(fmt::format("SendMessage {}: no active object named \"{}\"", methodName, objectName));
        return 0;
    }
    // The method may change the object's components; call through handles taken first.
    std::vector<Handle<Component>> components;
    for (const auto& c : go->components())
        components.emplace_back(c.get());
    const std::vector<std::string> args{std::string(argument)};
    const std::vector<std::string> none;
    const std::string hook = fmt::format("SendMessage {}", methodName);
    int received = 0;
    for (const auto& h : components) {
        // An earlier receiver may have destroyed this component; its handle then yields null or a
        // component marked for destruction.
        Component* c = h.get();
        if (!c || c->IsPendingDestroy()) continue;
        const TypeInfo* info = TypeRegistry::Get().Find(std::type_index(typeid(*c)));
        const MethodInfo* method = info ? info->FindMethod(methodName) : nullptr;
        if (!method || method->isStatic || method->parameterCount > 1) continue;
        // Counted before the call, so a method that throws still counts as a receiver and does not
        // lead to the error below.
        ++received;
        const auto& callArgs = method->parameterCount == 1 ? args : none;
        Runtime::Current().Guard(c, hook.c_str(),
                                 [&] { method->Invoke(*info, info->AddressOf(c), callArgs); });
    }
    if (received == 0) {
        Debug::LogError(fmt::format("SendMessage {}: \"{}\" has no receiver", methodName, objectName));
    }
    return received;
}

}  // namespace engine
