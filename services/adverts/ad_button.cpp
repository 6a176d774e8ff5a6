/*
 * Drives an advert button from a saved daily count and a cooldown end time. Enabling it loads the
 * count and writes the labels; Update then weighs the clock, the day's limit and the advert's
 * availability each frame. A press asks AD for a video, and the result returns through Callback,
 * which saves the new count before telling the panel.
 */
#include "services/adverts/ad_button.h"

#include <algorithm>
#include <cmath>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/utility/text_format.h"
#include "services/adverts/ad.h"

namespace game {

ENGINE_REGISTRATION(ADButton) {
    engine::TypeRegistry::Get()
        .Component<ADButton>("ADButton")
        .Base<engine::Button>()
        .Field("ADKey", &ADButton::ADKey)
        .Field("dailyTimes", &ADButton::dailyTimes)
        .Field("style", &ADButton::style)
        .Field("interval", &ADButton::interval)
        .Field("timeText", &ADButton::timeText)
        .Field("timesText", &ADButton::timesText);
}

void ADButton::Awake() {
    Button::Awake();
    onClick.AddListener(this, [this] { OnClick(); });
    size_t at = style.find("{1}");
    two = at != std::string::npos && at > 0;
}

void ADButton::OnEnable() {
    Button::OnEnable();
    // The value -1 marks a count not read yet; once read, the cached value is the one that is
    // raised and saved.
    if (Counts() && cutTimes == -1) cutTimes = PlayerData::Instance().GetAdTimes(ADKey);
    playing = false;
    lastT = -1;
    if (engine::Text* t = timeText.get()) t->gameObject()->SetActive(!interval.empty());
    Refresh(false);
}

void ADButton::Refresh(bool restart) {
    if (engine::Text* t = timesText.get()) {
        if (dailyTimes <= 0) {
            t->gameObject()->SetActive(false);
        } else {
            t->gameObject()->SetActive(true);
            // With a limit of 3 and one video watched, a two-part style gets 1 and 3, the other
            // gets 2. The cap keeps a count of 4 from showing -1 left.
            const int c = std::min(cutTimes, dailyTimes);
            t->text = two ? FormatText(style, c, dailyTimes) : FormatText(style, dailyTimes - c);
        }
    }
    if (interval.empty()) return;
    const int i = std::clamp(cutTimes, 0, static_cast<int>(interval.size()) - 1);
    // lastPlayTime is the moment the cooldown ends, and 0 means unset. With a first entry of 30, a
    // button first enabled at 12 s waits 18 s; at 40 s it does not wait.
    if (lastPlayTime == 0) {
        // The game clock counts from the start of the application.
        lastPlayTime = interval[static_cast<size_t>(i)];
    } else if (restart) {
        lastPlayTime = engine::Time::time() + interval[static_cast<size_t>(i)];
    }
    // Shown at once, so the clock starts from its full time rather than from the next frame's second.
    ShowClock();
}

void ADButton::ShowClock() {
    // Fractions are dropped: 65.4 s left reads 1:05, and less than a second left counts as over.
    const int s = static_cast<int>(std::max(0.0f, lastPlayTime - engine::Time::time()));
    if (s == lastT) return;
    lastT = s;
    if (engine::Text* t = timeText.get()) t->text = s > 0 ? FormatText("{0}:{1:D2}", s / 60, s % 60) : "";
}

void ADButton::Update() {
    Button::Update();
    bool cooling = false;
    if (!interval.empty()) {
        ShowClock();
        cooling = lastT > 0;
    }
    const bool underLimit = dailyTimes <= 0 || cutTimes < dailyTimes;
    const bool ready = !cooling && underLimit && AD::Instance()->CanVideoAd(ADKey);
    if (interactable() != ready) SetInteractable(ready);
}

void ADButton::OnClick() {
    if (playing) return;
    if (clickCheck && !clickCheck()) return;
    // Blocks further presses until the result arrives. It is set after clickCheck, so a refused
    // press leaves the button usable.
    playing = true;
    engine::Handle<ADButton> self(this);
    AD::Instance()->ShowVideo(ADKey, [self](bool result) {
        if (ADButton* b = self.get()) b->Callback(result);
    });
}

void ADButton::Callback(bool result) {
    playing = false;
    if (result && Counts()) {
        ++cutTimes;
        PlayerData::Instance().SetAdTimes(ADKey, cutTimes);
        Refresh(true);
    }
    if (onPlayed) onPlayed(result);
}

}  // namespace game
