// The rebirth panel (layer 4, mask) with its rows of owned attributes, and the row classes.
//
// Show: Init (refreshGold; the reward of GetRebornDiamond in both reward texts; `tips` hidden; "idle"
// looping; the video button not clickable until its own rule runs; the player level and the highest
// shaft ever unlocked kept for the reports; "reward_opportunity"), then Refresh (one pooled row per owned
// id in list order, in a scroll view whose content fits them; an id without a RebornConfig row is skipped
// with one warning); the video button's
// result goes to OnADComplate and its click asks CheckReborn first.
//
// GetRebornDiamond, in single precision and in this order: castle x 5 + player level, + highest shaft of
// this life x 3, + 0.2 x the summoner levels of shafts 1 .. that shaft, - min(3, rebirths) x 10; the
// reward is max(0, ceil). CheckReborn: the level the rebirth count needs (10, 30, 50, 80, 100 .. 200 by
// 20; none from 10 rebirths), else its toast ("10级后可重生") and false.
//
// A rebirth (OnReborn, or a watched video at twice the reward): the gate, then GameWorld::PrepareReborn
// with the diamonds, which the world pays together with the pending choice when it resets the run, so no
// save in the wait holds the reward without the reset. Then the tips close, the time-tunnel effect plays
// at `effectRoot` for 4 s with "attack" once, and a 3.4 s game-time timer reports "Magic_produce" and
// "Drain_node" with the figures the payment gives, sends Reborn and hides the panel. While a rebirth
// waits, both rebirth buttons are not clickable (applied after the video button's own rule) and a second
// press or a late video result changes nothing. An unwatched video, like every result, still reports
// "reward_btn_click"; a result that fails the gate reports nothing.
//
// DiamondChange (priority 0, while enabled) only flags the diamond text, redrawn at most once a frame.
// Check: true when some owned attribute id has a RebornConfig row, its level is below the length of the
// row's diamond prices and the diamonds reach the price at that level (the display's red dot).
#pragma once

#include <any>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/game_object_pool.h"
#include "services/adverts/ad_button.h"

namespace game {

struct RebornConfig;

// One owned attribute's row: its picture, "等级.{0}" and the next level's price (hidden at the top level);
// a click opens the detail panel.
class RebornItem : public engine::Component {
public:
    static constexpr const char* kLevelText = "等级.{0}";
    int id = 0;
    const RebornConfig* cfg = nullptr;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> level;
    engine::Handle<engine::Text> gold;

    void Init(int id);
    void Refresh();
    void OnClick();
};

// The same row operations; nothing uses it.
class AbsItem : public RebornItem {};

class RebornPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kScene = "RebornPanel";
    static constexpr const char* kEffect = "Effect/UiEffect/P_UiEffect_TimeTunnel_01";
    static constexpr float kEffectLife = 4;
    static constexpr float kRebornDelay = 3.4f;
    // The player level each rebirth count needs (count 10 and above: none).
    static constexpr int kLevelNeeded[] = {10, 30, 50, 80, 100, 120, 140, 160, 180, 200};

    // ---- state
    int reborn = 0;
    int playerLevel = 0;
    int historyHighestUnlockLevel = 0;
    bool refreshGold = false;
    std::vector<int> rebornBuffList;
    std::vector<engine::Handle<RebornItem>> items;
    GameObjectPool pool;

    // ---- template references
    engine::Handle<engine::SkeletonGraphic> skeleton;
    engine::Handle<engine::Text> rebornShow;
    engine::Handle<engine::Text> rebornShow2;
    engine::Handle<engine::Text> diamondShow;
    engine::Handle<ADButton> adBtn;
    engine::Handle<engine::Transform> effectRoot;
    engine::Handle<engine::GameObject> tips;
    // The free rebirth button in `tips`, kept unclickable while a rebirth waits.
    engine::Handle<engine::Button> freeBtn;
    // The row template (inactive), cloned by the pool under its parent: the content of `scroll`, which
    // grows to hold the rows.
    engine::Handle<engine::GameObject> item;
    engine::Handle<engine::ScrollRect> scroll;

    static bool Check();
    static int GetRebornDiamond();
    bool CheckReborn() const;

    void Init();
    void Refresh();
    void ClearItem();
    void CreateItem(int id);

    // ---- buttons
    void OnReborn();
    void OnADComplate(bool watched);
    void OnOpenTips();
    void OnCloseTips();
    void OnOpenChooseBuff();

    void OnDiamondChange(MsgType type, const MsgArgs& args);
    void OnShow(const std::any& arg) override;

    // The pending rebirth timer (0: none).
    int rebornTimer() const { return rebornTimer_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    // Pays (through the world) `diamonds` and starts the wait; false when a rebirth is already pending.
    bool StartReborn(int diamonds);

    int rebornTimer_ = 0;
};

}  // namespace game
