// Field, property and method look-ups over the engine's type registry, cached per type.
//
// Fields are the members registered with Field (public unless marked Private()), properties those
// registered with Property. Without base classes a type shows its own fields and the public fields of its
// bases; with base classes the bases' private fields come too. Lists are in declaration order, the type's
// own members first, then each base's up to the root. Not safe for use from several threads.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"

namespace game {

class ReflectionUtility {
public:
    using Type = const engine::TypeInfo*;
    using Fields = std::vector<const engine::FieldInfo*>;

    // Every field of the type and its bases.
    static const Fields& GetFields(Type type);
    static const engine::FieldInfo* GetField(Type type, std::string_view name);
    static const engine::FieldInfo* GetProperty(Type type, std::string_view name);
    static const Fields& GetPublicFields(Type type);
    static const Fields& GetPublicProperties(Type type);
    static const Fields& GetSerializeFields(Type type, bool withBaseClasses = true);
    static const Fields& GetSerializePrivateFields(Type type, bool withBaseClasses = true);
    // Fields and properties of the type and its bases.
    static const Fields& GetAllFields(Type type);
    static std::vector<std::string> GetFieldNames(Type type);
    static std::vector<std::string> GetPropertyNames(Type type);
    static std::vector<std::string> GetPropertyAndFieldNames(Type type);
    // Public instance methods that take no arguments.
    static std::vector<std::string> GetMethodNames(Type type);
    // Full names of every registered component type.
    static std::vector<std::string> GetAllComponentNames();
    // Whether the type derives from the base (a type does not derive from itself).
    static bool IsSubclassOf(Type type, Type base);
    static void Clear();

    // Collects into `list` every object of type T reachable from `root` through reference fields (and lists
    // of them) whose declared type derives from T, depth first in field order; an object already in the
    // list is not descended into again, so cycles end. Nothing is collected without `followReferences`.
    template <class T>
    static void GetAllReferenceInstance(std::vector<T*>& list, engine::Object* root, bool followReferences) {
        if (!followReferences || !root) return;
        const engine::TypeInfo* wanted = engine::TypeRegistry::Get().Find<T>();
        std::vector<engine::Object*> found(list.begin(), list.end());
        Walk(
            root,
            [wanted](const engine::FieldInfo& f) {
                if (f.referenceType == typeid(T)) return true;
                // The engine's own bases are not registered: their kind tells.
                if constexpr (std::is_same_v<T, engine::Asset>)
                    return IsKind(f.referenceType, engine::TypeKind::Asset);
                if constexpr (std::is_same_v<T, engine::Component>)
                    return IsKind(f.referenceType, engine::TypeKind::Component);
                return DerivesFrom(f.referenceType, wanted);
            },
            [](engine::Object* o) { return dynamic_cast<T*>(o) != nullptr; }, found);
        list.clear();
        for (engine::Object* o : found)
            list.push_back(dynamic_cast<T*>(o));
    }

    // The walk behind GetAllReferenceInstance, with the field test and the object test given.
    template <class FieldTest, class ObjectTest>
    static void Walk(engine::Object* node, const FieldTest& fieldTest, const ObjectTest& objectTest,
                     std::vector<engine::Object*>& found);

    // The registered type of a live object, or null.
    static Type TypeOf(const engine::Object* object);
    static bool DerivesFrom(std::type_index type, Type base);
    static bool IsKind(std::type_index type, engine::TypeKind kind);
};

template <class FieldTest, class ObjectTest>
void ReflectionUtility::Walk(engine::Object* node, const FieldTest& fieldTest, const ObjectTest& objectTest,
                             std::vector<engine::Object*>& found) {
    Type type = TypeOf(node);
    if (!type) return;
    const void* self = type->AddressOf(node);
    for (const engine::FieldInfo* f : GetSerializeFields(type, true)) {
        if (!f->HasReferences() || !fieldTest(*f)) continue;
        for (engine::Object* target : f->GetReferences(*type, self)) {
            if (!target || !objectTest(target)) continue;
            if (std::find(found.begin(), found.end(), target) != found.end()) continue;
            found.push_back(target);
            Walk(target, fieldTest, objectTest, found);
        }
    }
}

}  // namespace game
