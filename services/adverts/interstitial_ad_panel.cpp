/*
 * Leads a notice through its opening clip, the interstitial and the closing clip, then hides it.
 * OnShow takes the names and player levels and stops early when no advert is ready; otherwise
 * timers and the advert's callback start each following step. These steps arrive late, so each one
 * checks that the panel still exists and that showing_ has not moved on.
 */
#include "services/adverts/interstitial_ad_panel.h"

#include <vector>

#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/messaging/timer.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"

namespace game {

ENGINE_REGISTRATION(InterstitialAdPanel) {
    engine::TypeRegistry::Get()
        .Component<InterstitialAdPanel>("InterstitialAdPanel")
        .Base<Vessmark::BaseUI>()
        .Field("animation", &InterstitialAdPanel::animation)
        .Field("panelName", &InterstitialAdPanel::panelName)
        .Field("adName", &InterstitialAdPanel::adName);
}

void InterstitialAdPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // If show 1 leaves a timer behind and the panel is shown again, showing_ is 2 and the old
    // timer does nothing.
    const int show = ++showing_;
    // An argument of another type gives a null pointer here. After the error, both names keep
    // their earlier values and the show goes on with them.
    if (const auto* args = std::any_cast<std::vector<std::string>>(&arg); args && args->size() >= 2) {
        panelName = (*args)[0];
        adName = (*args)[1];
    } else {
        engine::Debug::LogError("InterstitialAdPanel: shown without {scene name, placement key}");
    }
    auto& pd = PlayerData::Instance();
    level = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();

    const bool ready = !adName.empty() && AD::Instance()->CanInterstitialAd(adName);
    // Sent whether or not an advert is ready, so it must stay ahead of the early return.
    Analytics::IntOpportunityEvent(panelName, ready, level, historyHighestUnlockLevel);
    if (!ready) {
        // Nothing to show: the notice must not stay on screen.
        HideSelf();
        return;
    }
    const float length = Play(kOpenClip);
    engine::Handle<InterstitialAdPanel> self(this);
    Timer::Instance()->AddTimer(length, [self, show] {
        if (InterstitialAdPanel* p = self.get(); p && p->showing_ == show) p->ShowInterstitial();
    });
}

void InterstitialAdPanel::ShowInterstitial() {
    engine::Handle<InterstitialAdPanel> self(this);
    const int show = showing_;
    AD::Instance()->ShowInterstitial(adName, [self, show](bool result) {
        if (InterstitialAdPanel* p = self.get(); p && p->showing_ == show) p->CallBack(result);
    });
    // Goes out before the result is known, since AD does not answer during the request.
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::WatchIntAD)});
}

void InterstitialAdPanel::CallBack(bool result) {
    const float length = Play(kCloseClip);
    // Uses the levels read in OnShow, so this event matches the opportunity event of the same
    // show.
    if (result) Analytics::IntAdShowEvent(panelName, level, historyHighestUnlockLevel);
    engine::Handle<InterstitialAdPanel> self(this);
    const int show = showing_;
    Timer::Instance()->AddTimer(length, [self, show] {
        if (InterstitialAdPanel* p = self.get(); p && p->showing_ == show) p->HideSelf();
    });
}

float InterstitialAdPanel::Play(const char* clip) {
    engine::Animation* a = animation.get();
    // Without an animation the length is 0, so the next step is still scheduled, with no clip to
    // wait for.
    if (!a) return 0;
    a->Play(clip);
    return a->GetClipLength(clip);
}

void InterstitialAdPanel::HideSelf() {
    if (gameObject()->activeSelf()) Vessmark::UIManager::Instance()->Hide(this);
}

}  // namespace game
