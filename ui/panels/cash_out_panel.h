// The cash counter (layer 4, mask, opened by the display after "game_caso_click") and the award panel that
// adds to it (no opener in the game; tests and pictures open it by name).
//
// CashOutPanel show: "$10" as the goal; d = the stored cents / 100 as a float; "$" + d with two decimals;
// the bar at d / 10. `cashout_btn` has no action. CashPanel: GetDoller adds `dollar` cents to the total,
// one use to today's count, the cash effect at the award button for 3 s, and hides; CloseDoller hides.
#pragma once

#include <any>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class CashOutPanel : public Vessmark::BaseUI {
public:
    engine::Handle<engine::Text> total_dollar;
    engine::Handle<engine::Text> now_dollar;
    engine::Handle<engine::Slider> bar;
    engine::Handle<engine::Button> cashout_btn;

    static std::string DollarText(int cents);
    void OnShow(const std::any& arg) override;
};

class CashPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kEffect = "Effect/UiEffect/P_UiEffect_CushOut_01";
    int dollar = 50;
    engine::Handle<engine::Text> dollar_text;
    engine::Handle<engine::Button> awardBtn;

    void GetDoller();
    void CloseDoller();
};

}  // namespace game
