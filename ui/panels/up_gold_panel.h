// The level-up panel, the only place where the player level rises (layer 4, mask, opened by the head-up
// display's level-up button; reused).
//
// Show: `level` and the award `gold` (the level row's awardGold, doubled after a rebirth; a level without a
// row awards 0 with one log line), shown with digit limits 3 and 12; "reward_opportunity" (scene
// "UpGoldPanel"); the plain button `btn` hidden and shown `wait_time` s of game time later (each show
// replaces the pending call of the previous one); above level 12 "int_UpGold" starts loading.
// Plain collect: the award, then the interstitial pacing (HidePanel), Upgrade, "coin_produce" (1),
// "Drain_node", `game_uprole`. Watched video: three times the award, hidden without the pacing, Upgrade,
// "coin_produce" (2), "reward_ad_complete", "Drain_node"; every video result then "reward_btn_click" and
// `game_uprole_x3`. A failed video leaves the panel open and the level as it was.
// Pacing (above level 12, plain collects only): every collect counts; once the count reaches
// `_levelup_time` and the game time is past `lastTime`, the count restarts, `lastTime` moves 120 s on and
// "InterstitialAdPanel" opens (layer 4, no mask) with {"ShowUpGoldPanel", "int_UpGold"}. The two values live
// in the instance, not in the save.
// Upgrade: level + 1 saved, the display's CheckShow, experience 0 (surplus lost), `ExpChange`,
// `PlayerUpgrade`, `GoldChange` in that order, the gold blast at `gold2Text` for 1.5 s.
// One collect per show: a second press or a late video result after paying does nothing.
#pragma once

#include <any>

#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"
#include "ui/panels/reward_popup.h"

namespace game {

class UpGoldPanel : public Vessmark::BaseUI {
public:
    static constexpr int kInterstitialLevel = 12;
    static constexpr float kInterstitialGap = 120;

    float wait_time = RewardPopup::kWaitTime;
    engine::Handle<engine::GameObject> btn;
    engine::Handle<ADButton> adBtn;
    engine::Handle<engine::Text> gold1Text;
    engine::Handle<engine::Text> gold2Text;
    double gold = 0;
    int level = 0;
    int historyHighestUnlockLevel = 0;
    int _levelup_time = 10;
    int levelup_time = 0;
    float lastTime = kInterstitialGap;

    void OnShow(const std::any& arg) override;
    static double CalculationGold(int playerLevel);
    void ShowBtn();
    void OnGetGold();
    void OnADComplate(bool watched);
    void HidePanel();
    void Upgrade();

private:
    void DrainNode() const;
    RewardPopup popup_;
};

}  // namespace game
