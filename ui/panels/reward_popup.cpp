/*
 * Runs the timing, the paid mark and the analytics of a reward offer on behalf of the panel that
 * owns it. Begin resets the state of the previous offer and hooks up both buttons; AdComplete and
 * BtnClick then report with the values Begin stored.
 */
#include "ui/panels/reward_popup.h"

#include <utility>

#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"

namespace game {

void RewardPopup::Begin(Offer offer) {
    Cancel();
    paid_ = false;
    // The string is moved out of the offer, so the analytics call at the end of Begin has to use
    // `scene_`.
    scene_ = std::move(offer.scene);
    level_ = offer.level;
    shaft_ = offer.shaft;
    // The popup lives inside its panel: while the panel's handle answers, the popup is there too.
    const engine::Handle<Vessmark::BaseUI> panel(offer.panel);
    if (engine::GameObject* btn = offer.btn) {
        btn->SetActive(false);
        std::function<void()> show = offer.showBtn;
        if (!show) {
            engine::Handle<engine::GameObject> b(btn);
            show = [b] {
                if (engine::GameObject* o = b.get()) o->SetActive(true);
            };
        }
        showCall_ = engine::tween::DelayedCall(offer.waitTime, [panel, show = std::move(show)] {
            if (panel.get()) show();
        });
        if (offer.panel) showCall_.SetTarget(offer.panel);
    }
    if (ADButton* ad = offer.adBtn) {
        ad->onPlayed = [panel, this, onResult = std::move(offer.onResult)](bool watched) {
            // The handle must be tested first: `paid_` is read through `this`, which is gone once
            // the panel is destroyed.
            if (!panel.get() || paid_ || !onResult) return;
            onResult(watched);
        };
    }
    Analytics::RewardOpportunityEvent(scene_, AD::Instance()->CanVideoAd(offer.readyKey), level_, shaft_);
}

void RewardPopup::Cancel() {
    showCall_.Kill();
    showCall_ = {};
}

void RewardPopup::AdComplete() const {
    Analytics::RewardAdCompleteEvent(scene_, level_, shaft_);
}

void RewardPopup::BtnClick() const {
    Analytics::RewardBtnClickEvent(scene_, true, level_, shaft_);
}

}  // namespace game
