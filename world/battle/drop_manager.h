// Drops on the interface: a killed monster's item shows as an icon where it died; an ordinary item flies to
// its counter on the head-up display and is used when it lands, a chest waits for a tap.
//
// DropManager (a scene component): one component pool of ItemItem per template-list entry (no copies made
// in advance; a recycled icon is switched off and its tweens ended, since pools leave tweens to their
// owners); ui_camera from "UIRoot/UICamera". While enabled it observes MonsterDead [screen point, exp, 0,
// drop id, count] (priority 0): a drop id above 0 becomes DropItem(id, count, screen point).
// DropItem(id, count, screen point): the item row (none: logged, nothing shown); the pool of its type (none:
// nothing shown or granted); an icon at ui_camera's world point of the screen point, in `items`, Init,
// switched on. RecycleItem: out of `items`, back to its pool.
//
// ItemItem: Init(manager, row, count): an ordinary item shows its row's icon and flies (MoveToTarget: 2.5 s
// to (move_target x, move_target y, own z), the default ease; on completion OnComplete: back to the
// manager, UseItem(id, 1, true) (a flying item grants one unit, not its count), a diamond also plays the
// blast at move_target); a chest makes its button usable and faces its picture left or right at random.
// GetChestItem (the chest's button): the button unusable, the chest back to the manager and UseItem(id,
// count, true) first, then "GetPanel" on layer 8 with the mask, reused, with [id, ChestType::Fight, count];
// a panel that does not open leaves no chest to tap again.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/component_pool.h"

namespace engine {
class Button;
class Camera;
class Image;
}  // namespace engine

namespace game {

class DropManager;

class ItemItem : public engine::Component {
public:
    static constexpr float kFlyTime = 2.5f;
    static constexpr const char* kDiamondBlast = "Effect/UiEffect/P_Effect_ExpBall_Blast02";

    engine::Handle<engine::Transform> move_target;
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Transform> showNode;
    engine::Handle<DropManager> manager;
    int num = 0;
    const ItemConfig* cfg = nullptr;
    ItemType type = ItemType::Prop;

    ItemType Type() const { return cfg ? cfg->type : type; }
    void Init(DropManager* owner, const ItemConfig* row, int count);
    void MoveToTarget();
    void OnComplete();
    void GetChestItem();

protected:
    void Awake() override;
};

class DropManager : public engine::Component {
public:
    struct Info {
        ItemType type = ItemType::Prop;
        engine::Handle<ItemItem> item;
    };

    std::vector<Info> infos;
    engine::Handle<engine::Camera> ui_camera;
    std::vector<engine::Handle<ItemItem>> items;
    std::map<ItemType, std::unique_ptr<ComponentPool<ItemItem>>> pools;

    void DropItem(MsgType type, const MsgArgs& args);
    void DropItem(int itemId, int count, engine::Vector3 screenPosition);
    void RecycleItem(ItemItem* item);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
