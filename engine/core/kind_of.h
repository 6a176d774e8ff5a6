// Whether an object's class derives from T, decided once for each class.
//
// A dynamic cast's answer depends on the object's class alone, and one that fails across the shared
// libraries compares type names on its way up the class tree: hot searches (the camera tagged main among
// every component, the canvas above a widget) ask this instead. Game thread only, like the runtime.
#pragma once

#include <typeinfo>
#include <unordered_map>

namespace engine {

template <class T, class B>
bool IsKindOf(const B* object) {
    static std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(*object);
    auto [it, added] = known.try_emplace(type, false);
    if (added) it->second = dynamic_cast<const T*>(object) != nullptr;
    return it->second;
}

}  // namespace engine
