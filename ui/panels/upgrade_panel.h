// The detail view of one mine shaft (layer 4, dim mask, opened by the shaft's detail button with the boxed
// shaft number): the summoner level against the level the selected purchase would reach, four comparison
// rows with their gains, a multiplier that cycles ×1, ×5, ×10, "最大" (as many levels as the gold pays
// for), a gold button that buys them at once, and paging to the neighbouring shafts.
//
// Prices: moving from level k to k + 1 costs row k's `upgradeGold` (advert levels too: every level sells
// for gold here). Every show, page, multiplier change and purchase walks the costs of every remaining row
// and redraws; a `GoldChange` only re-enables the gold button against the costs of the last walk, so the
// "最大" count stands until the next refresh. At the top level (no row above) the multiplier is hidden,
// the cost reads "Max" and no row shows a gain; a slot past the last row shows "Max" with the button off.
//
// Rows: a gain's text and arrow are on together or not at all; a current value of 0 (or anything that
// makes the quotient infinite or not a number) shows no gain.
//
// A purchase (only while the cost is above 0 and within the gold): gold down by the cost, the new level
// saved, a full refresh, the level-up effect on the gold button, `SummonerUpgrade` [line], `GoldChange`,
// `TaskEvent` [UpMine, levels bought] (as the shaft's own button counts its levels), then `game_upmine`
// with "old-new". Paging past the first shaft or the highest unlocked one closes the panel.
#pragma once

#include <any>
#include <array>
#include <string>

#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "foundation/messaging/msg_center.h"
#include "ui/widgets/button_ex.h"

namespace game {

class UpgradePanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kLevelUpEffect = "Effect/UiEffect/P_Effect_UiLeveUp_02";

    // One comparison row: the current value and, when the next level is better, the gain in percent.
    struct Item {
        engine::Handle<engine::Text> curValue;
        engine::Handle<engine::Text> up;
        engine::Handle<engine::Image> arrow;

        // Lower is better (intervals, work times); the gain in single precision.
        void SetCD(float cur, float next);
        // Counts.
        void Set(int cur, int next);
        // Amounts in unit notation; the gain in double precision.
        void SetGold(double cur, double next);
        // The current value alone (the top level).
        void SetValue(const std::string& value);
        // The gain text (empty: none) with its arrow.
        void ShowGain(const std::string& gain);
        bool GainShown() const;
    };

    // ---- template references
    engine::Handle<engine::Text> title;
    engine::Handle<engine::Image> summonerImage;
    engine::Handle<engine::Image> minerImage;
    engine::Handle<engine::Text> Level;
    engine::Handle<engine::Text> minerLevel;
    engine::Handle<engine::Text> goldText;
    engine::Handle<ButtonEx> goldBtn;
    engine::Handle<engine::Button> multilBtn;
    engine::Handle<engine::Text> multilInfo;
    Item summonerCD;
    Item summonerMax;
    Item minerCapacity;
    Item minerSpeed;

    // ---- state (kept between shows)
    int curLine = 0;
    int summonerLevel = 0;
    double upgradeGold = -1;
    int multil = 0;
    std::array<int, 4> multilCfg{1, 5, 10, 0};
    std::array<double, 4> needGolds{};

    void OnShow(const std::any& arg) override;
    void ChangeLine(int line);
    void Refresh();
    // Fills needGolds for every slot and the "最大" slot's count from the saved gold.
    void ContinuousUpgrade();
    // `next` null: the top level.
    void Compare(const SummonerCfg* cfg, const SummonerCfg* next, double cost);

    // ---- buttons
    void OnPre();
    void OnNext();
    void OnMultilBtn();
    void OnGoldUpgrade();
    void OnClose();

    void OnGoldChange(MsgType type, const MsgArgs& args);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanBuy() const;
};

}  // namespace game
