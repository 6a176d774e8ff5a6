/*
 * Duplicates an asset together with the assets it refers to. The first pass makes a copy of each
 * collected asset and fills in its plain values; the second points the copies' references at each
 * other. They cannot be merged, because a reference may lead to an asset copied later or back to
 * an earlier one.
 */
#include "foundation/utility/scriptable_utility.h"

#include <algorithm>
#include <map>

#include "foundation/utility/reflection_utility.h"

namespace game {

namespace {
// Asset itself has no registry entry for IsKind to find, so it is compared directly.
bool IsAssetType(std::type_index type) {
    return type == typeid(engine::Asset) || ReflectionUtility::IsKind(type, engine::TypeKind::Asset);
}
}  // namespace

std::unique_ptr<engine::Asset> ScriptableUtility::CreateInstance(const engine::TypeInfo* type) {
    if (!type || type->kind != engine::TypeKind::Asset || !type->newAsset) return nullptr;
    auto object = type->newAsset();
    std::unique_ptr<engine::Asset> asset(dynamic_cast<engine::Asset*>(object.get()));
    if (!asset) return nullptr;
    // Both pointers refer to the same object, so the first must let go or it would be deleted
    // twice. When the cast fails, the first still owns the object and frees it.
    static_cast<void>(object.release());  // owned by asset
    asset->SetName(type->name);
    return asset;
}

ScriptableUtility::Copy ScriptableUtility::Instantiate(const engine::Asset& asset) {
    auto* original = const_cast<engine::Asset*>(&asset);
    // Listing the original first puts its copy at the front when one can be made, and stops a
    // cycle from collecting it again: A to B to A gives just A and B.
    std::vector<engine::Asset*> collected{original};
    ReflectionUtility::GetAllReferenceInstance(collected, original, true);

    Copy out;
    std::map<const engine::Object*, engine::Asset*> copyOf;
    struct Made {
        engine::Object* src;
        engine::Asset* copy;
        const engine::TypeInfo* info;
    };
    std::vector<Made> made;
    for (engine::Asset* o : collected) {
        const engine::TypeInfo* info = ReflectionUtility::TypeOf(o);
        auto copy = CreateInstance(info);
        // An unregistered type has null info and ends here too, before info is dereferenced below.
        if (!copy) continue;
        engine::Asset* src = o;
        // Plain values go through the template form; references are set below.
        engine::WriteContext wctx(nullptr);
        engine::Json fields = engine::WriteFields(*info, info->AddressOf(src), wctx);
        for (const engine::FieldInfo* f : info->AllFields()) {
            if (f->HasReferences()) fields.erase(f->name);
        }
        engine::ReadContext rctx("copy of " + src->name(), nullptr);
        engine::ApplyFields(*info, info->AddressOf(copy.get()), fields, rctx);
        copy->SetName(src->name());
        copyOf[o] = copy.get();
        made.push_back({o, copy.get(), info});
        out.assets.push_back(std::move(copy));
    }
    for (const auto& [src, copy, info] : made) {
        for (const engine::FieldInfo* f : info->AllFields()) {
            if (!f->HasReferences()) continue;
            std::vector<engine::Object*> targets = f->GetReferences(*info, info->AddressOf(src));
            // A target without a copy is dropped from a list of assets, which gets shorter, but
            // kept in other reference fields, where the copy then shares it with the original.
            const bool assetList =
                f->container == engine::FieldContainer::List && IsAssetType(f->referenceType);
            std::vector<engine::Object*> next;
            for (engine::Object* t : targets) {
                auto it = copyOf.find(t);
                if (it != copyOf.end()) {
                    next.push_back(it->second);
                } else if (!assetList) {
                    next.push_back(t);
                }
            }
            f->SetReferences(*info, info->AddressOf(copy), next);
        }
    }
    return out;
}

}  // namespace game
