// The stage overlay (layer 2, no mask): the stage number and its wave progress, the boss-challenge button
// a random wait after play starts and after the last boss died, the victory clip of a passed stage with
// the sign-in offer after it, the two mine-view scroll buttons and the buff bar's area.
//
// OnCreate: upBtn and downBtn go to InputControl::SetButton. Messages while enabled: GameStart (2) and
// StoryStop (0) -> OnStarGame, PassLevel (0) -> OnPass.
// OnStarGame: nothing while the story step is 0; else skillsObj shown, isRunning set, time = now + a wait
// drawn from intervalRange inclusive on engine::Random.
// Each frame while running: a change of the live boss count stores it and sets time to the largest float
// while a boss lives, else to now + a new wait; bossBtn shows exactly when now >= time. A new stage shows
// "第 {0} 关"; a new wave count (the first shows fightObj) is capped at the stage's number of wave groups n
// and shows the count, "/{0}" with n and the slider at count / n.
// OnPass: the victory clip plays; when today's sign-in is open a one-shot timer of the clip's length + 1 s
// (game time) opens "SignPanel" (layer 8, mask) if, when it fires, the sign-in is still open, the saved
// stage is above 1 and no tutorial runs (GuideManager::Running).
// ChallengeBoss: "BossInfoPanel" on layer 4 with the mask. OnUp / OnDown: InputControl's OnUpBtn / OnDownBtn.
#pragma once

#include <any>

#include "engine/core/math.h"
#include "engine/ui/animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"

namespace game {

class PassPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kLevelText = "第 {0} 关";
    static constexpr const char* kAllGroupText = "/{0}";
    static constexpr const char* kVictoryClip = "victory";
    static constexpr const char* kSignPanel = "SignPanel";
    static constexpr const char* kBossInfoPanel = "BossInfoPanel";

    engine::Handle<engine::Button> bossBtn;
    engine::Handle<engine::Animation> victory;
    engine::Handle<engine::GameObject> fightObj;
    engine::Handle<engine::GameObject> skillsObj;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> curGroupText;
    engine::Handle<engine::Text> allGroupText;
    engine::Handle<engine::Slider> groupSlider;
    engine::Handle<engine::GameObject> upBtn;
    engine::Handle<engine::GameObject> downBtn;
    engine::Vector2 intervalRange{60, 90};
    int currentGroup = 0;
    int level = 0;
    bool isRunning = false;
    float time = 0;
    int change = 0;

    void OnCreate(const std::any& arg) override;
    void OnStarGame(MsgType type, const MsgArgs& args);
    void OnPass(MsgType type, const MsgArgs& args);
    void ChallengeBoss();
    void OnUp();
    void OnDown();
    // The per-frame step (what Update runs while running).
    void Tick();

    // For tests and tools: the pending sign-in offer's timer (0: none).
    int signTimer() const { return signTimer_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float NextWait() const;
    void OfferSign();

    int signTimer_ = 0;
};

}  // namespace game
