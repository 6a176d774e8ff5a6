// What the reward popups share: a plain collect button that shows a while after the offer, a rewarded-video
// button whose result goes to the panel, and the offer's analytics.
//
// Begin (at every show of the panel):
// - the plain button is hidden, and the pending call of the previous show is cancelled, so a panel hidden
//   and reopened never shows the button early; `showBtn` runs `waitTime` seconds of game time later (never
//   while the time scale is 0). Without a plain button nothing is scheduled.
// - the advert button's onPlayed becomes `onResult`;
// - "reward_opportunity" is sent with the scene, the readiness of `readyKey`, the level and the shaft.
// Every call handed out holds a handle to the panel: a destroyed panel is never called into. A panel that
// has paid (MarkPaid) ignores every later result until its next Begin, so a result that arrives after a
// plain collect pays nothing and sends nothing.
//
// OfferOf fills an offer from a panel's usual members (`btn`, `adBtn`, `wait_time`, ShowBtn where it has
// one, OnADComplate), for the panels that have them all.
// AdComplete ("reward_ad_complete") and BtnClick ("reward_btn_click", ad_ready 1) use the scene, level and
// shaft of the last Begin; each panel sends them where its own order of events puts them.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"

namespace game {

class RewardPopup {
public:
    static constexpr float kWaitTime = 3;

    struct Offer {
        Vessmark::BaseUI* panel = nullptr;
        engine::GameObject* btn = nullptr;  // the plain button; null: none to delay
        ADButton* adBtn = nullptr;          // null: no video on this panel
        float waitTime = kWaitTime;
        std::function<void()> showBtn;       // shows the plain button; default: btn->SetActive(true)
        std::function<void(bool)> onResult;  // the video's result while the panel lives and has not paid
        std::string scene;                   // the panel's name for analytics
        std::string readyKey;                // the placement whose readiness is reported
        int level = 0;                       // the player level at show
        int shaft = 0;                       // the highest shaft ever unlocked at show
    };

    // The offer of a panel with the usual members: the plain button `btn` shown `wait_time` s later
    // (through the panel's ShowBtn where it has one), the video button `adBtn` whose result goes to its
    // OnADComplate.
    template <class Panel>
    static Offer OfferOf(Panel& panel, std::string scene, std::string readyKey, int level, int shaft) {
        Offer offer;
        offer.panel = &panel;
        offer.btn = panel.btn.get();
        offer.adBtn = panel.adBtn.get();
        offer.waitTime = panel.wait_time;
        if constexpr (requires { panel.ShowBtn(); }) offer.showBtn = [p = &panel] { p->ShowBtn(); };
        offer.onResult = [p = &panel](bool watched) { p->OnADComplate(watched); };
        offer.scene = std::move(scene);
        offer.readyKey = std::move(readyKey);
        offer.level = level;
        offer.shaft = shaft;
        return offer;
    }

    RewardPopup() = default;
    RewardPopup(const RewardPopup&) = delete;
    RewardPopup& operator=(const RewardPopup&) = delete;
    ~RewardPopup() { Cancel(); }

    void Begin(Offer offer);
    // The pending plain-button call ends without running.
    void Cancel();
    // From now until the next Begin every video result is dropped.
    void MarkPaid() { paid_ = true; }
    bool paid() const { return paid_; }
    // The plain button's call is still waiting.
    bool Pending() const { return showCall_.IsActive(); }

    void AdComplete() const;
    void BtnClick() const;

    const std::string& scene() const { return scene_; }
    int level() const { return level_; }
    int shaft() const { return shaft_; }

private:
    engine::Tween showCall_;
    bool paid_ = false;
    std::string scene_;
    int level_ = 0;
    int shaft_ = 0;
};

}  // namespace game
