// One rebirth attribute's detail (layer 4, mask): its first acquisition, or its next level for diamonds.
//
// Show (the attribute id, an int): icon and title from the row, then Refresh with the saved level.
// Refresh(level): `btn` loses every click action and gets the one that plays its own click sound (the
// AudioSource on it). Level 0: `free_unlock` and `unlockObj` shown, `diamond_icon` and `upgradeObj` hidden,
// `level` and `gold` empty, `tip` the row's tips with the first value in percent ("{0}" of 1.5 -> "1.5"),
// price 0, the click unlocks. Level 1 and up: the upgrade view, "等级.{0}", the value of that level, the
// click buys; below the top level the price shows in `gold` and `btn` shows, at the top `btn` hides.
// A tips text with bad braces is shown as it stands.
// Unlock: no rebirth yet -> "重生后可购买"; no choice pending -> "再次重生后可购买"; else the live chooser
// takes the attribute and OnClick buys level 1 at price 0 (without a chooser: logged, nothing changes).
// OnClick: diamonds below the price -> "魔晶不足！"; else the price paid, the level + 1 stored, Refresh,
// DiamondChange, RebornChange [id], the live rebirth panel's Refresh, "Magic_consume".
#pragma once

#include <any>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class RebornTipsPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kScene = "RebornTipsPanel";
    static constexpr const char* kNoReborn = "重生后可购买";
    static constexpr const char* kNoChoice = "再次重生后可购买";
    static constexpr const char* kNoDiamonds = "魔晶不足！";

    int id = 0;
    int price = 0;
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> tip;
    engine::Handle<engine::Text> level;
    engine::Handle<engine::Text> gold;
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::GameObject> unlockObj;
    engine::Handle<engine::GameObject> free_unlock;
    engine::Handle<engine::GameObject> upgradeObj;
    engine::Handle<engine::GameObject> diamond_icon;

    void OnShow(const std::any& arg) override;
    void Refresh(int level);
    void OnClick();
    void Unlock();
};

}  // namespace game
