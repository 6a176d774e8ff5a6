// The castle panel (layer 4, mask; from the display's castle button and the slot buttons over the
// battlefield): the castle level, its progress toward the next castle look, its hit points and their gain
// at the next level, the diamond price, a miniature of the slots and one CastleItem row per slot.
//
// OnCreate: one row a slot-table row (id 1 .. n, named "slot_<i>") from `item` under its parent, Init
// (i, type, unlockLV); the miniature's child i gives the slot's locked marker (child 0, holding the level
// text "LV.{0}" in its child 0) and open marker (child 1, holding the hero picture in its child 0).
// ChooseHero (Refresh) and UnLoadHero (0 stored on the slot [1], then Refresh) are observed from creation
// for the panel's whole life and never removed (the message centre drops a destroyed panel's listeners).
// No currency message is observed: the upgrade button's state is set at show and after the panel's own
// actions.
//
// Refresh, lv = castle level: next = the first level of the next castle look (the highest level in the
// last look), begin = the first level of lv's look; "LV:{0}" with lv and with next; bar (lv - begin) /
// (next - begin), 1 when begin equals next; the picture and hit points of row lv; up_btn clickable when the
// diamonds reach row lv's price; below the top level the gain to row lv + 1 and the price, at the top an
// empty gain, "Max" and up_btn not clickable. Slot i opens at its unlock level: the hero picture and the
// row in use when the use list holds a hero there, else the row open; a locked slot's row locked. Slots
// past the use list's six read as empty (one warning line).
// OnUp: price from the castle record with id lv; diamonds paid, level + 1, Refresh, the level-up effect
// parented to the button, then BattlefieldUpgrade, DiamondChange, TaskEvent [UpCastle].
// The castle picture `icon` is a button: OpenPreview shows "PreviewPanel" on layer 5 with the mask.
#pragma once

#include <any>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "ui/panels/castle_item.h"

namespace game {

class CastlePanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kEffect = "Effect/UiEffect/P_Effect_UiLeveUp_02";
    static constexpr const char* kPreviewPanel = "PreviewPanel";
    static constexpr int kUseSlots = 6;

    // ---- template references
    engine::Handle<engine::Text> lv;
    engine::Handle<engine::Text> lv_max;
    engine::Handle<engine::Text> blood;
    engine::Handle<engine::Text> up_blood;
    engine::Handle<engine::Text> cost_diamond;
    engine::Handle<engine::Slider> bar;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Button> up_btn;
    engine::Handle<CastleItem> item;
    engine::Handle<engine::Transform> item_parent;
    engine::Handle<engine::Transform> top_pos_parent;

    // ---- state
    std::vector<engine::Handle<CastleItem>> item_list;
    int pos_count = 0;
    std::vector<int> pos_unlock_list;
    std::vector<engine::Handle<engine::Text>> pos_lv_list;
    std::vector<engine::Handle<engine::GameObject>> pos_lock_list;
    std::vector<engine::Handle<engine::GameObject>> pos_open_list;
    std::vector<engine::Handle<engine::Image>> pos_hero_list;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void Refresh();
    void OnUp();
    void OpenPreview();
    void OnChooseHero(MsgType type, const MsgArgs& args);
    void UnLoadHero(MsgType type, const MsgArgs& args);
};

}  // namespace game
