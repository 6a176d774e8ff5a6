// A shaft's upgrade button: shows the summoner level and the price of the next level, buys one level a tap
// and, on a first tap, opens quick-upgrade buttons for 5 and 10 levels when the player can afford them. A
// level the summoner table marks for adverts is not sold for gold: the button turns into an advert button
// that grants one level per watched video. One shaft's quick-upgrade buttons are open at a time; a pointer
// release that pressed none of these buttons closes them.
//
// Prices (ContinuousUpgrade), L = the level: row L prices L -> L + 1. Walking j = 1..10 while row L + j
// exists: an advert row stops the walk and marks the entry being summed -2; otherwise its price adds up and
// entries 0, 1, 2 take the sums at 1, 5 and 10 levels. An entry the table ends before stays -10.
//
// Redraw (Refreh): entry 0 > 0 sells for gold; entry 0 < -5 is the top ("Max", the main button shown but not
// pressable); otherwise (an advert step) the advert button replaces the main button with "0/{n}", n the
// upgradeAd of row L (the row that decides the step).
//
// The button works from the saved level (clamped to the shaft's rows where read, never rewritten): it reads
// it again when enabled and on SummonerUpgrade for its line, so a level bought elsewhere is shown and
// priced from.
//
// The family state (which button's quick buttons are open, which are shown, the last frame checked, whether
// one of these buttons was pressed this frame) lives in a runtime service, so every runtime starts empty.
//
// An advert result grants its level only while the next level's row exists: a level sold meanwhile up to
// the top is never passed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/msg_center.h"

namespace game {

class UpgradeButton : public engine::Component {
public:
    static constexpr const char* kLevelUpEffect = "Effect/UiEffect/P_UiEffect_LineLeveUp_01";
    static constexpr double kMarkerNoRows = -10;
    static constexpr double kMarkerAdvert = -2;

    // ---- template fields
    engine::Handle<engine::Button> mainBtn;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> goldText;
    engine::Handle<engine::Image> upgradeBtnImage;
    std::vector<engine::Handle<engine::Button>> subBtns;  // x5, x10
    std::vector<engine::Handle<engine::Text>> subGolds;
    engine::Handle<engine::Button> gg_btn;
    engine::Handle<engine::Text> adText;
    engine::Handle<engine::Text> adLvText;
    engine::Handle<engine::GameObject> up_ad_btn;
    engine::Handle<engine::Text> up_ad_text;

    // ---- driven by the shaft
    void Init(int line);
    void CheckGold(bool visible);

    void Refreh();
    void ContinuousUpgrade();
    void RefreshSub();
    static void HideSubButtons();

    // ---- button handlers (template calls)
    void OnBtnCklick();
    void OnBtnX5Cklick();
    void OnBtnX10Cklick();
    void OnBtnAD();
    void OnSubBtnClick(int k);

    // ---- read-only
    int LineID() const { return lineID; }
    int SummonerLevel() const { return summonerlevel; }
    const std::array<double, 3>& NeedGolds() const { return needGolds; }
    static constexpr std::array<int, 3> multilCfg{1, 5, 10};
    // The button whose quick-upgrade buttons are open (null for none) and the quick buttons shown.
    static UpgradeButton* Current();
    static const std::vector<engine::Handle<engine::Button>>& CurrentSub();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSummonerUpgrade(MsgType type, const MsgArgs& args);
    int SavedLevel() const;

    int lineID = 0;
    int summonerlevel = 0;
    std::array<double, 3> needGolds{kMarkerNoRows, kMarkerNoRows, kMarkerNoRows};
    engine::Color color = engine::Color::white();
};

// The state shared by every upgrade button of one runtime.
class UpgradeButtonFamily : public engine::RuntimeService {
public:
    explicit UpgradeButtonFamily(engine::Runtime&) {}
    static UpgradeButtonFamily& Get();

    std::vector<engine::Handle<engine::Button>> currentSub;
    engine::Handle<UpgradeButton> current;
    int preFrame = -1;
    bool down = false;
};

}  // namespace game
