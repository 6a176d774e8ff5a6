/*
 * Turns the death of a monster into an icon on the interface and grants the item it stands for. A
 * MonsterDead message leads to DropItem, which spawns an icon from the pool of the item's type and
 * passes it to Init. Ordinary items fly and finish in OnComplete, while chests wait for their
 * button and finish in GetChestItem; both give the icon back through RecycleItem and then use the
 * item. The items list records which icons are out, and RecycleItem accepts only those.
 */
#include "world/battle/drop_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <any>
#include <vector>

#include "data/tables/game_data_help.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "world/battle/item_help.h"
#include "world/presentation/effect_help.h"
#include "world/run/panels.h"

namespace game {

using engine::Vector3;

// ---- the drop icon -----------------------------------------------------------------------------------

void ItemItem::Awake() {
    // Attached once here rather than in Init, which runs for every drop; a reused icon would
    // otherwise gather listeners and pay several times per tap.
    if (engine::Button* button = btn.get()) {
        button->onClick.AddListener(this, [this] { GetChestItem(); });
    }
}

void ItemItem::Init(DropManager* owner, const ItemConfig* row, int count) {
    manager = owner;
    cfg = row;
    num = count;
    // Kept apart from cfg because GetChestItem clears cfg before recycling, and Type still has to
    // find the right pool.
    type = row->type;
    if (type != ItemType::Chest) {
        if (engine::Image* image = icon.get())
            image->sprite = engine::Resources::Load<engine::Sprite>(row->icon);
        MoveToTarget();
        return;
    }
    // GetChestItem switched the button off in the icon's previous use, so a reused chest needs it
    // on again.
    if (engine::Button* button = btn.get()) button->SetInteractable(true);
    if (engine::Transform* show = showNode.get())
        show->SetRight(engine::Random::Range(0, 2) == 0 ? Vector3::left() : Vector3::right());
}

void ItemItem::MoveToTarget() {
    const engine::Transform* to = move_target.get();
    if (!to) {
        engine::Debug::LogError(fmt::format("ItemItem {}: no move_target; it lands where it is", name()));
        OnComplete();
        return;
    }
    const Vector3 end{to->position().x, to->position().y, transform()->position().z};
    // The callback holds a handle instead of a bare pointer, so an icon destroyed during its
    // flight is simply skipped.
    engine::Handle<ItemItem> self(this);
    engine::tween::Move(transform(), end, kFlyTime).OnComplete([self] {
        if (ItemItem* item = self.get()) item->OnComplete();
    });
}

void ItemItem::OnComplete() {
    // Row and parent are read before the icon goes back to its pool, as the code below still needs
    // them. An icon without a row is recycled too, but grants nothing.
    const ItemConfig* row = cfg;
    engine::Transform* parent = transform()->parent();
    if (DropManager* owner = manager.get()) owner->RecycleItem(this);
    if (!row) return;
    ItemHelp::Instance().UseItem(row->id, 1, true);
    if (row->type == ItemType::Diamond) {
        if (const engine::Transform* to = move_target.get()) {
            const Vector3 at{to->position().x, to->position().y, -200};
            EffectHelp::Instance()->PlayEffect(kDiamondBlast, at, to->rotation(), 1.5f, parent);
        }
    }
}

void ItemItem::GetChestItem() {
    const ItemConfig* row = cfg;
    if (!row) return;
    const int count = num;
    // Unusable and handed back before the panel, so a panel that fails to open pays nothing twice.
    if (engine::Button* button = btn.get()) button->SetInteractable(false);
    // With cfg cleared, a second call stops at the row check above. The local row pointer still
    // serves the grant and the panel.
    cfg = nullptr;
    if (DropManager* owner = manager.get()) owner->RecycleItem(this);
    ItemHelp::Instance().UseItem(row->id, count, true);
    const std::vector<int> param{row->id, static_cast<int>(ChestType::Fight), count};
    Panels::Show("GetPanel", 8, true, true, std::any(param));
}

// ---- the manager -------------------------------------------------------------------------------------

void DropManager::Awake() {
    for (const Info& info : infos) {
        ItemItem* prefab = info.item.get();
        if (!prefab) continue;
        auto pool = std::make_unique<ComponentPool<ItemItem>>();
        // A flight left running would go on moving the icon after it had been spawned again for
        // another drop.
        pool->Recycled.Add(engine::Event<ItemItem*>::Handler::Bind(this, [](ItemItem* item) {
            engine::tween::Kill(item->transform());
            item->gameObject()->SetActive(false);
        }));
        pool->CreatePool(prefab, 0);
        // A second entry of the same type replaces the pool of the first. A type without a prefab
        // gets no pool, and DropItem then shows nothing for it.
        pools[info.type] = std::move(pool);
    }
    // If the object is not found, the ui_camera set in the scene stays in use.
    if (engine::GameObject* camera = engine::GameObject::Find("UIRoot/UICamera"))
        ui_camera = camera->GetComponent<engine::Camera>();
}

void DropManager::OnEnable() {
    // DropItem is overloaded, so the cast selects the message version. OnDisable has to name the
    // same one.
    MsgCenter::Instance().RegisterObserver(
        MsgType::MonsterDead,
        EventListenerDelegate(
            this, static_cast<void (DropManager::*)(MsgType, const MsgArgs&)>(&DropManager::DropItem)),
        0);
}

void DropManager::OnDisable() {
    MsgCenter::Instance().RemoveObserver(
        MsgType::MonsterDead,
        EventListenerDelegate(
            this, static_cast<void (DropManager::*)(MsgType, const MsgArgs&)>(&DropManager::DropItem)));
}

void DropManager::DropItem(MsgType /*type*/, const MsgArgs& args) {
    // The payload holds the screen point at 0, the item id at 3 and the count at 4; a shorter one
    // is ignored.
    if (args.size() < 5) return;
    const int id = args[3].AsInt();
    if (id <= 0) return;
    DropItem(id, args[4].AsInt(), args[0].AsVector3());
}

void DropManager::DropItem(int itemId, int count, Vector3 screenPosition) {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(itemId);
    if (!row) return;  // the facade names the missing row
    auto it = pools.find(row->type);
    if (it == pools.end()) return;
    ItemItem* item = it->second->Spawn();
    if (!item) return;
    const engine::Camera* camera = ui_camera.get();
    // Without a camera, the screen point is taken as the world position unchanged.
    item->transform()->SetPosition(camera ? camera->ScreenToWorldPoint(screenPosition) : screenPosition);
    // Listed before Init, because an icon that lands inside Init calls RecycleItem at once, and
    // that ignores icons missing from the list.
    items.emplace_back(item);
    // On before Init: an icon with nowhere to fly lands (and goes back) inside Init.
    item->gameObject()->SetActive(true);
    item->Init(this, row, count);
}

void DropManager::RecycleItem(ItemItem* item) {
    if (!item) return;
    // Membership in the list is the guard against a double return: the first call erases the
    // entry, so a second one finds nothing and the pool gets the icon once.
    auto found = std::find_if(items.begin(), items.end(), [item](const auto& h) { return h.get() == item; });
    if (found == items.end()) return;  // handed back already
    items.erase(found);
    auto it = pools.find(item->Type());
    if (it != pools.end()) it->second->Recycle(item);
}

}  // namespace game
