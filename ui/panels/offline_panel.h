// The gold earned while the game was closed (layer 11, mask, opened by the head-up display after more than
// 600 s away with the run alive and a shaft open). Destroyed after paying, so each qualifying start builds a
// fresh one.
//
// Show (the panel's own step only; the base show step is not run): line = the highest unlocked shaft, its
// summoner row and miner data at its level, minutes = the whole minutes away, and
//   gold = minerOutput / (6.4 / speed + workSpeed) x maxNum x minutes   (double precision, no cap);
// `goldInfo` the gold with digit limit 3; `info` "{0} 分钟" below 3,660 s, else "{0} 小时 {1} 分钟";
// "reward_opportunity" (scene "OfflinePanel"); the plain button shown `wait_time` s of game time later; the
// video's result hooked. A line without a summoner row pays 0, with one log line.
// Plain collect: the gold, the gold blast at `goldInfo` for 1.5 s, `GoldChange`, destroyed. Watched video:
// three times the gold, the same, then "coin_produce" (2) and "reward_ad_complete"; every video result
// then "reward_btn_click". A failed video leaves it open.
// It pays once: it is destroyed only at the end of the frame, and a video result arriving after the plain
// collect in that frame is dropped.
#pragma once

#include <any>
#include <string>

#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"
#include "ui/panels/reward_popup.h"

namespace game {

class OfflinePanel : public Vessmark::BaseUI {
public:
    engine::Handle<engine::Text> info;
    engine::Handle<engine::Text> goldInfo;
    engine::Handle<ADButton> adBtn;
    double gold = 0;
    float wait_time = RewardPopup::kWaitTime;
    engine::Handle<engine::GameObject> btn;
    int playerLevel = 0;
    int historyHighestUnlockLevel = 0;

    void OnShow(const std::any& arg) override;
    void ShowBtn();
    void OnGetBtn();
    void OnADComplate(bool watched);

    // The gold of `seconds` away on the highest unlocked shaft as saved now.
    static double OfflineGold(int seconds);
    // "10 分钟", "1 小时 1 分钟".
    static std::string TimeText(int seconds);

private:
    void Pay(double amount);
    RewardPopup popup_;
};

}  // namespace game
