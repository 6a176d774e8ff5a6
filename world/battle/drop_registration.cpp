// The drops and the story monster as templates and scenes know them.
#include "engine/core/camera.h"
#include "engine/core/registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "world/battle/drop_manager.h"
#include "world/battle/story_manager.h"

ENGINE_REGISTRATION(GameDrops) {
    using namespace game;
    auto& r = engine::TypeRegistry::Get();
    // Adds no fields of its own; it is registered with Monster as its base.
    r.Component<StoryMonstory>("StoryMonstory").Base<Monster>();
    r.Enum<ItemType>("ItemType")
        .Value("Prop", ItemType::Prop)
        .Value("Buff", ItemType::Buff)
        .Value("Gold", ItemType::Gold)
        .Value("Diamond", ItemType::Diamond)
        .Value("HeroDebris", ItemType::HeroDebris)
        .Value("Chest", ItemType::Chest);
    // Only the scene references are registered. Manager, row, count and type belong to a single
    // drop, and Init sets them each time.
    r.Component<ItemItem>("ItemItem")
        .Field("move_target", &ItemItem::move_target)
        .Field("btn", &ItemItem::btn)
        .Field("icon", &ItemItem::icon)
        .Field("showNode", &ItemItem::showNode);
    r.Record<DropManager::Info>("DropManager.Info")
        .Field("type", &DropManager::Info::type)
        .Field("item", &DropManager::Info::item);
    // Each entry of infos is a DropManager.Info record, registered above, from which Awake builds
    // the pools. Awake also replaces ui_camera when it finds the camera object.
    r.Component<DropManager>("DropManager")
        .Field("infos", &DropManager::infos)
        .Field("ui_camera", &DropManager::ui_camera);
}
