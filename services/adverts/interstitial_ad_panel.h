// The short notice shown before an interstitial advert: it plays its opening clip, shows the interstitial,
// plays its closing clip and hides itself when that clip is over. With no interstitial loaded it only
// reports the missed opportunity and hides at once.
//
// Shown with a string array {scene name for analytics, placement key}, for example
// UIManager::Instance()->Show("InterstitialAdPanel", 4, false, true, std::vector<std::string>{...}).
#pragma once

#include <any>
#include <string>

#include "engine/ui/animation.h"
#include "foundation/framework/base_ui.h"

namespace game {

class InterstitialAdPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kOpenClip = "ad_panel_open";
    static constexpr const char* kCloseClip = "ad_panel_close";

    engine::Handle<engine::Animation> animation;
    std::string panelName;
    std::string adName;
    int level = 0;
    int historyHighestUnlockLevel = 0;

    void OnShow(const std::any& arg) override;
    void ShowInterstitial();
    void CallBack(bool result);

private:
    float Play(const char* clip);
    void HideSelf();
    int showing_ = 0;  // counts shows, so a step of an earlier one does nothing after a new show
};

}  // namespace game
