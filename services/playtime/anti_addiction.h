// The play-time limit for players without the adult role: counts the minutes played today (one a minute of
// game clock while the component lives), shows the clock, stops all earnings from 180 minutes on, and
// opens the notice at every full hour and, at start, once 300 minutes have gathered. For an adult none of
// it applies: nothing is counted, earnings never stop and the notice never opens.
#pragma once

#include "engine/ui/graphic.h"
#include "foundation/utility/singleton.h"

namespace game {

class AntiAddiction : public MonoSingleton<AntiAddiction> {
public:
    static constexpr int kStopMinutes = 180;
    static constexpr int kStartNoticeMinutes = 300;

    // The clock.
    engine::Handle<engine::Text> anti_time;

    void InitAnti();
    void UpdateAnitTime();
    void CheckEaring();
    // The clock's button.
    void OnOpenAni();

    // True when the saved role is not Adult.
    static bool Applies();
    // "01:05" for 65 minutes, "010:00" for 600.
    static std::string ClockText(int minutes);

protected:
    void Init() override;

private:
    static void ShowNotice(int hours);
};

}  // namespace game
