/*
 * Finds a rig's animations by name and registers the skeleton types, binding their fields to the
 * keys used in asset files.
 */
#include "engine/anim/skeleton_data.h"

#include "engine/core/registry.h"

namespace engine {

// Takes the first match in list order, so a later duplicate name is never found. The result points
// into `animations` and dangles once that vector reallocates.
const SkeletonAnimationData* SkeletonDataAsset::FindAnimation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

float SkeletonDataAsset::GetDuration(std::string_view name) const {
    const SkeletonAnimationData* a = FindAnimation(name);
    return a ? a->duration : 0.0f;
}

// Keys and members differ for the event values: "int" fills `intValue`, so changing a key cuts off
// existing data.
ENGINE_REGISTRATION(SkeletonData) {
    auto& r = TypeRegistry::Get();
    r.Record<SkeletonEvent>("Anim.SkeletonEvent")
        .Field("name", &SkeletonEvent::name)
        .Field("time", &SkeletonEvent::time)
        .Field("int", &SkeletonEvent::intValue)
        .Field("float", &SkeletonEvent::floatValue)
        .Field("string", &SkeletonEvent::stringValue);
    r.Record<SkeletonAnimationData>("Anim.SkeletonAnimationData")
        .Field("name", &SkeletonAnimationData::name)
        .Field("duration", &SkeletonAnimationData::duration)
        .Field("events", &SkeletonAnimationData::events);
    r.AssetType<SkeletonDataAsset>("Anim.SkeletonDataAsset")
        .Field("animations", &SkeletonDataAsset::animations)
        .Field("defaultMix", &SkeletonDataAsset::defaultMix);
}

}  // namespace engine
