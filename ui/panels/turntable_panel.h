// The prize wheel (layer 4, mask): a free spin a day and video spins; the wheel rests on a random sector and,
// `delay` seconds after it stops, the sector's buff goes on the castle. It also shows the active wheel buff.
//
// Show: no spin under way, the scan due, the free button clickable while today's spins are 0 or less,
// `effect` hidden, `lockObj` shown, every sector's Init ("{0}×" with the item's num; a sector without an
// item row is skipped with one warning and offers no buff), "reward_opportunity".
// Rotate (nothing during a spin): `animation` plays; rotNum = (rotNum + a seeded integer in 0 .. n - 1)
// mod n; the wheel turns from its angle to rotNum x (360 div n) + cyclesNum x 360 in `duration` s (out-quad;
// the full difference, so several turns), then OnComplate shows `effect` and a timer fires Complate after
// `delay`: the buttons back, `effect` hidden, the sector's buff on the castle, "game_turntable_reult".
// While a spin runs the three buttons are not clickable, applied after the video button's own rule.
// OnClickedRotate: today's spins + 1, Rotate, "game_turntable_turn", TaskEvent [TurnEveryReward].
// OnADComplate: watched -> Rotate and "reward_ad_complete"; every result: TaskEvent [TurnEveryReward] and
// "reward_btn_click".
// The scan (each frame once the game clock passes lastTime, then at the next whole second): the first
// castle buff in list order whose id is a sector's buff shows its remaining time, ceil and at least 0, as
// "{0:D2}:{1:D2}" with the first matching sector's picture, and `unlockObj` instead of `lockObj`.
#pragma once

#include <any>
#include <string>
#include <vector>

#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "services/adverts/ad_button.h"

namespace game {

class BaseBuff;

// The scan both wheel views share: the first castle buff that one of `buffIds` names, as (buff id, index
// of the first naming entry, whole seconds left, at least 0); buff id 0 when none.
struct WheelBuff {
    int buffID = 0;
    int index = -1;
    int seconds = 0;
    static WheelBuff Find(const std::vector<int>& buffIds);
    static std::string TimeText(int seconds);
};

class TurntablePanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kScene = "TurntablePanel";

    struct Item {
        int id = 0;
        engine::Handle<engine::Text> numText;
        engine::Handle<engine::Image> icon;
        int buffID = 0;
        engine::Handle<engine::Sprite> sprite;
        int BuffID() const { return buffID; }
        engine::Sprite* GetSpirte() const { return sprite.get(); }
        void Init();
    };

    // ---- settings
    std::vector<Item> items;
    int cyclesNum = 3;
    float duration = 4;
    float delay = 2;

    // ---- state
    int rotNum = 0;
    bool isPause = true;
    int buffID = 0;
    float lastTime = 0;
    int playerLevel = 0;
    int historyHighestUnlockLevel = 0;

    // ---- template references
    engine::Handle<engine::Transform> wheelNode;
    engine::Handle<engine::Animation> animation;
    engine::Handle<engine::GameObject> effect;
    engine::Handle<engine::Button> wheelBtn;
    engine::Handle<ADButton> adBtn;
    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::GameObject> lockObj;
    engine::Handle<engine::GameObject> unlockObj;
    engine::Handle<engine::Image> useBuffIcon;
    engine::Handle<engine::Text> buffTime;

    // The wheel's resting angle for a sector of n (integer degrees).
    static int TargetAngle(int sector, int n, int cycles);

    void OnShow(const std::any& arg) override;
    void OnClickedRotate();
    void OnADComplate(bool watched);
    void Rotate();
    void OnComplate();
    void Complate();
    void HideEffect();
    void Test();
    void OnClose();

protected:
    void Update() override;
    void LateUpdate() override;

private:
    void Scan();
    int timer_ = 0;
};

}  // namespace game
