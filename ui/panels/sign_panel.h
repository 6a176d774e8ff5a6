// The daily sign-in (layer 8, mask; offered by the display's show and by the stage overlay while today's
// sign-in is open): one reward a calendar day, cycling through the panel's day rows.
//
// With c days taken ("key_sign_num", a negative count read as 0) and n rows, the current day is
// (c mod n) + 1 and the first week lasts while c < n; row d shows reward row d in the first week, d + 7
// later (whatever n is), and its taken mark while d is before the current day. A template whose row count
// is not 7 logs one line at creation and still works that way; without rows nothing can be claimed.
//
// The claim button is interactable, and the claim pays, only while today's sign-in is open (`IsSign`): the
// claim sets the flag, stores c + 1, and the current day's row uses its item (`ItemHelp::UseItem`, with
// messages), shows its mark and opens "GetPanel" (layer 8, mask, reused) with [item, ChestType::Fight,
// count]. The close button (which destroys the panel) shows once today's sign-in is taken.
//
// A row whose reward row or item row is missing shows nothing and grants nothing, with one log line.
#pragma once

#include <any>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"

namespace game {

class SignItem : public engine::Component {
public:
    static constexpr int kLaterWeeks = 7;  // reward rows of every week after the first start at 8

    int day = 0;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> num;
    engine::Handle<engine::Image> icon2;
    engine::Handle<engine::Text> num2;
    engine::Handle<engine::GameObject> check;

    // The reward row of this day (null without one).
    const DayRewardConfig* config() const { return config_; }

    void Init(int day, int currentDay, bool firstWeek);
    // The claim of `signDay`: only the row of that day grants.
    void OnSign(int signDay);

private:
    const DayRewardConfig* config_ = nullptr;
};

class SignPanel : public Vessmark::BaseUI {
public:
    static constexpr int kDays = 7;

    std::vector<engine::Handle<SignItem>> items;
    engine::Handle<engine::Button> getBtn;
    engine::Handle<engine::Button> clsBtn;

    int CurrentDay() const;
    bool FirstWeek() const;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnGetReward();
    void Close();
    void Get() {}

private:
    int Rows() const { return static_cast<int>(items.size()); }
    void ShowButtons();
};

}  // namespace game
