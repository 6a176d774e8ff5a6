// The rewarded-video button of the panels: pressable only while an advert is loaded, no cooldown runs and
// the day's limit is not reached; shows the videos left today and the cooldown clock, and reports every
// result to its panel through onPlayed.
//
// Cooldowns: `interval` [n] follows the n-th watched video of the day (clamped to the last entry; entry 0
// applies before the first). After a watched video the next cooldown is the entry of the new count, so
// with {30, 60} the first watched video is followed by 1:00, as are all later ones; 0:30 is the wait after
// the application starts, before the first video of the day.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace game {

class ADButton : public engine::Button {
public:
    // Declared for the scene's event lists; the button itself reports through onPlayed.
    using PlayedEvent = engine::UIEvent<bool>;

    std::string ADKey;
    int dailyTimes = 3;  // 0 or less: unlimited
    std::string style = "今日剩余{0}次数";
    std::vector<float> interval;
    engine::Handle<engine::Text> timeText;
    engine::Handle<engine::Text> timesText;

    // Set by the owning panel.
    std::function<void(bool)> onPlayed;
    std::function<bool()> clickCheck;

    void Refresh(bool restart);
    void OnClick();
    void Callback(bool result);

    // Run-time state (read by tests and tools).
    bool two = false;
    int cutTimes = -1;
    float lastPlayTime = 0;
    int lastT = -1;
    bool playing = false;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    bool Counts() const { return dailyTimes > 0 || !interval.empty(); }
    // Writes the cooldown clock for the time left; empty once it is over.
    void ShowClock();
};

}  // namespace game
