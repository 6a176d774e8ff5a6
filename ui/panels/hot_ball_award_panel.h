// The bonus ball's offer (layer 4, mask, reused): 50 diamonds for a watched "video_HotBallAward".
//
// Show: the award set and shown, then the shared reward offer (ui/panels/reward_popup.h) without a plain
// button: "reward_opportunity" with the video's readiness, the advert button's result routed to this live
// panel. Watched: +50 diamonds, `DiamondChange`, the panel hides, "reward_ad_complete", the diamond blast at
// the panel; failed: the toast "Please try again later!" and the panel stays. Every result then sends
// "reward_btn_click". A panel pays once a show: a later result of the same show is dropped.
#pragma once

#include <any>

#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"
#include "ui/panels/reward_popup.h"

namespace game {

class HotBallAwardPanel : public Vessmark::BaseUI {
public:
    static constexpr int kDiamonds = 50;
    static constexpr const char* kScene = "HotBallAwardPanel";
    static constexpr const char* kBlast = "Effect/UiEffect/P_Effect_ZuanShiBlast_01";

    engine::Handle<ADButton> btn;
    engine::Handle<engine::Text> diamondText;
    int diamond = 0;
    int level = 0;
    int historyHighestUnlockLevel = 0;

    void OnShow(const std::any& arg) override;
    void OnADComplate(bool watched);
    void OnClose();

private:
    RewardPopup offer_;
};

}  // namespace game
