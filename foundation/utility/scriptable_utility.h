// Data assets made at run time, and deep copies of a data asset with every data asset it references.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/registry.h"
#include "engine/resources/resources.h"

namespace game {

struct ScriptableUtility {
    // A new data asset of the registered type, named after the type; null when the type is not a
    // constructible asset type.
    static std::unique_ptr<engine::Asset> CreateInstance(const engine::TypeInfo* type);
    template <class T>
    static std::unique_ptr<T> CreateInstance() {
        auto made = CreateInstance(engine::TypeRegistry::Get().Find<T>());
        return std::unique_ptr<T>(dynamic_cast<T*>(made.release()));
    }

    // A deep copy: the copied asset first, then the copy of every data asset reachable from it. References
    // between them point at the copies, so the copies live together.
    class Copy {
    public:
        engine::Asset* root() const { return assets.empty() ? nullptr : assets.front().get(); }
        template <class T>
        T* As() const {
            return dynamic_cast<T*>(root());
        }
        std::vector<std::unique_ptr<engine::Asset>> assets;
    };
    // Each copy is named after its original; reference fields to copied assets hold the copies, lists of
    // data assets hold the copies in order (entries that were not copied are dropped), other references
    // keep their targets. An asset whose type cannot be made is not copied.
    static Copy Instantiate(const engine::Asset& asset);
};

}  // namespace game
