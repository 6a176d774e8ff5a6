// The buff bar: one slot per buff item, opened by castle level, spending an owned item or buying one with
// diamonds to put the item's buff on the castle, with a dial of the running buff and a long-press tip.
//
// Slots (Item, set on the scene component; cfg and unlock at run time):
//   Init     the item row (no row, or not a Buff item: the slot stays locked, logged), its icon, Check
//   Check    castle level >= the row's unlockLV opens the slot (locked view off, open view on, dial off,
//            Refresh) unless it is open; below it the slot locks: "城堡 {0}" with the level, no click
//   Refresh  count = the owned items; count <= 0 shows the price and a click buys (OnBuy), else
//            "{0} 次 " and a click uses one (OnUseBuff); the button is usable unless the slot's buff runs
//   OnBuy    too few diamonds: the toast "魔晶不足！"; a buff the castle would refuse (CanAddBuff): nothing
//            at all; else pay, DiamondChange, Refresh, AddBuff, the "Magic_consume" report (scene
//            "ActiveSkillHandle", price, diamonds left)
//   OnUseBuff an owned item and a buff the castle takes: one item fewer, every open slot refreshed (the
//            count is one counter for every item), AddBuff
//   AddBuff  the button off, the buff on the castle (GameWorld's Battlefield); when the castle then holds
//            no buff of the id (merged into another id) the slot is refreshed at once, else the dial gives
//            the button back when that buff ends
// The dial, once a whole second of game time: each open slot's buff id looked up among the castle's
// buffs (the first held of an id): a running one shows the dial (fill left / total, the text the whole
// seconds left rounded up), hides the open view and turns the button off; none hides the dial, shows the
// open view and gives the button back (switching only when the shown state differs).
// Messages while enabled: ItemChange (0) refreshes every open slot; BattlefieldUpgrade (0), Revive (3)
// and Reborn (1) Check every slot.
// The tip: OnPointerDown(slot) (bound through each slot's PointerTrigger) starts the press; after
// pressTime seconds the tip shows the slot's describe, the row's tips and icon, at the slot's pos. The
// release hides it; a release that ends a press whose tip showed does not click. A press index outside
// the slots is ignored.
#pragma once

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/msg_center.h"

namespace game {

class BaseBuff;

class ActiveSkillHandle : public engine::Component {
public:
    static constexpr const char* kLockText = "城堡 {0}";
    static constexpr const char* kCountText = "{0} 次 ";
    static constexpr const char* kNoDiamonds = "魔晶不足！";
    static constexpr const char* kScene = "ActiveSkillHandle";

    struct Item {
        int id = 0;
        engine::Handle<engine::GameObject> lockObj;
        engine::Handle<engine::Text> lockLv;
        engine::Handle<engine::GameObject> unlockObj;
        engine::Handle<engine::Text> gold;
        engine::Handle<engine::GameObject> goldNode;
        engine::Handle<engine::Text> num;
        engine::Handle<engine::Button> btn;
        engine::Handle<engine::Image> icon;
        engine::Handle<engine::Image> slider;
        engine::Handle<engine::Text> sliderText;
        std::string describe;
        engine::Vector2 pos;
        const ItemConfig* cfg = nullptr;
        bool unlock = false;
        int BuffID() const { return cfg ? cfg->value : 0; }
    };

    engine::Handle<engine::GameObject> tip;
    engine::Handle<engine::Text> textInfo;
    engine::Handle<engine::Text> tipName;
    engine::Handle<engine::Image> tipIcon;
    float pressTime = 2;
    std::vector<Item> items;
    std::vector<std::pair<int, const BaseBuff*>> temp;
    int index = 0;
    float lastTime = std::numeric_limits<float>::max();
    int lastTime2 = 0;

    void OnPointerDown(int slot);
    void OnPointerUp(int slot);

    void Init(Item& item);
    void Check(Item& item);
    void Refresh(Item& item);
    void CheckBuff(Item& item, float left, float total);
    void OnBuy(Item& item);
    void OnUseBuff(Item& item);
    void AddBuff(Item& item, int buffId);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnItemChange(MsgType type, const MsgArgs& args);
    void OnProgress(MsgType type, const MsgArgs& args);
    void RefreshOpen();
    // Whether the castle would take the slot's buff now; logged with `otherwise` when not.
    static bool CastleTakes(const Item& item, const char* otherwise);
    bool DialShown(const Item& item) const;
    void Dial();

    bool tipShownByPress_ = false;
    bool swallowClick_ = false;
};

}  // namespace game
