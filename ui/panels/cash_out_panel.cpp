/*
 * Shows the stored cash total against a fixed goal and lets a second panel add to it. The two
 * panels share no pointer: CashPanel::GetDoller writes the total to PlayerData, and
 * CashOutPanel::OnShow reads it from there when it opens. Amounts are kept as whole cents and
 * turned into dollars only for display.
 */
#include "ui/panels/cash_out_panel.h"

#include <string>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "foundation/utility/text_format.h"
#include "world/presentation/effect_help.h"

namespace game {

ENGINE_REGISTRATION(CashPanels) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<CashOutPanel>("CashOutPanel")
        .Base<Vessmark::BaseUI>()
        .Field("total_dollar", &CashOutPanel::total_dollar)
        .Field("now_dollar", &CashOutPanel::now_dollar)
        .Field("bar", &CashOutPanel::bar)
        .Field("cashout_btn", &CashOutPanel::cashout_btn)
        .Method("Hide", 0, [](CashOutPanel& p, const std::vector<std::string>&) { p.Hide(); });
    r.Component<CashPanel>("CashPanel")
        .Base<Vessmark::BaseUI>()
        .Field("dollar", &CashPanel::dollar)
        .Field("dollar_text", &CashPanel::dollar_text)
        .Field("awardBtn", &CashPanel::awardBtn)
        .Method("GetDoller", 0, [](CashPanel& p, const std::vector<std::string>&) { p.GetDoller(); })
        .Method("CloseDoller", 0, [](CashPanel& p, const std::vector<std::string>&) { p.CloseDoller(); });
}

std::string CashOutPanel::DollarText(int cents) {
    // 1234 cents become 12.34 and read "$12.34"; 50 cents read "$0.50".
    const float d = static_cast<float>(cents) / 100.0f;
    return "$" + FormatText("{0:F2}", d);
}

void CashOutPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // The goal stands here as text and below as the divisor 10.0f, so the two must change
    // together. A total of 250 cents is 2.5 dollars and sets the bar to 0.25.
    if (engine::Text* t = total_dollar.get()) t->text = "$10";
    const int cents = PlayerData::Instance().GetDollarGet();
    const float d = static_cast<float>(cents) / 100.0f;
    if (engine::Text* t = now_dollar.get()) t->text = DollarText(cents);
    if (engine::Slider* s = bar.get()) s->SetValue(d / 10.0f);
}

void CashPanel::GetDoller() {
    PlayerData& pd = PlayerData::Instance();
    // With the default of 50, a total of 120 cents becomes 170. The amount and the use are booked
    // before the button is looked up, so a missing button costs only the effect.
    pd.SetDollarGet(pd.GetDollarGet() + dollar);
    pd.AddDollarEveUsetime(1);
    if (engine::Button* b = awardBtn.get())
        EffectHelp::Instance()->PlayEffect(kEffect, b->transform()->position(), 3.0f);
    Hide();
}

void CashPanel::CloseDoller() {
    // Closing books nothing: neither the total nor the day's use count changes.
    Hide();
}

}  // namespace game
