// The five red dots of the head-up display's feature buttons (a component on the display's root):
// castle upgrade, prize wheel, rebirth, tasks and heroes.
//
// Observes UpHeroStar, GoldChange and DiamondChange (priority 0) while enabled; each sets needCheck, and so
// does enabling. Each frame: when the game time passes lastTime, lastTime = its whole part + 1 and, when
// needCheck is set, it is cleared and the dots are evaluated; so several changes within a second give one
// evaluation, in the next whole second.
// The evaluation: castle dot = BattlefieldCheck (a level below the last and the diamonds reaching the
// current row's price); above highest player level 4 the wheel dot shows with no wheel uses left today
// (GetTurntabTimes <= 0), and above 9 also the rebirth dot = RebornPanel::Check (at lower levels both are
// left as they are); task dot = a claimable daily task or achievement; hero dot = CheckHero.
// CheckHero: the first roster hero that passes shows the dot. A locked hero passes with unlock_debris >=
// its itemNum; an unlocked one with star s and level l reads the s-th star row and the l-th growth row of
// its groups: l below the star row's levelLimit and the gold reaching the growth row's gold, or
// star_debris reaching the star row's itemNum. A hero without its row (or either row) is skipped with one
// warning line.
#pragma once

#include "engine/core/component.h"
#include "foundation/messaging/msg_center.h"

namespace game {

class HUDRedDot : public engine::Component {
public:
    engine::Handle<engine::GameObject> battlefieldRedDot;
    engine::Handle<engine::GameObject> turntableRedDot;
    engine::Handle<engine::GameObject> rebornRedDot;
    engine::Handle<engine::GameObject> tastRedDot;
    engine::Handle<engine::GameObject> heroRedDot;
    int lastTime = 0;
    bool needCheck = true;

    static bool BattlefieldCheck();
    // Shows or hides the hero dot; true when it is shown.
    bool CheckHero();
    // One evaluation of every dot (what the per-frame step runs when flagged).
    void Evaluate();

    // For tests and tools.
    int evaluations() const { return evaluations_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnChange(MsgType type, const MsgArgs& args);

    int evaluations_ = 0;
};

}  // namespace game
