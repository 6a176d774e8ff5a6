/*
 * Fills the sign-in's day rows and pays out the current one. A show derives the current day and
 * week from the sign count in `PlayerData` and passes them to every row, which looks up and keeps
 * its reward row. A claim sends the day number to all rows, and the row that matches grants from
 * what it kept, so a show must come before a claim can pay. The flag and the count live in
 * `PlayerData` and are read again at each use.
 */
#include "ui/panels/sign_panel.h"

#include <algorithm>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "world/battle/item_help.h"
#include "world/run/panels.h"

namespace game {

namespace {

template <void (SignPanel::*M)()>
void Call(SignPanel& p, const std::vector<std::string>&) {
    (p.*M)();
}

const ItemConfig* Item(int id) {
    return Vessmark::ConfigMgr::Instance().GetConfig<ItemConfig>(id);
}

void SetIcon(const engine::Handle<engine::Image>& h, const ItemConfig* item) {
    // A null item clears the picture, so a row never keeps the template's sprite for a reward it
    // does not have.
    if (engine::Image* img = h.get())
        img->sprite = item ? engine::Resources::Load<engine::Sprite>(item->icon) : nullptr;
}

void SetText(const engine::Handle<engine::Text>& h, int value) {
    if (engine::Text* t = h.get()) t->text = std::to_string(value);
}

void SetShown(engine::Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

}  // namespace

ENGINE_REGISTRATION(SignPanel) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<SignItem>("SignItem")
        .Field("day", &SignItem::day)
        .Field("icon", &SignItem::icon)
        .Field("num", &SignItem::num)
        .Field("icon2", &SignItem::icon2)
        .Field("num2", &SignItem::num2)
        .Field("check", &SignItem::check);
    r.Component<SignPanel>("SignPanel")
        .Base<Vessmark::BaseUI>()
        .Field("items", &SignPanel::items)
        .Field("getBtn", &SignPanel::getBtn)
        .Field("clsBtn", &SignPanel::clsBtn)
        .Method("OnGetReward", 0, &Call<&SignPanel::OnGetReward>)
        .Method("Close", 0, &Call<&SignPanel::Close>)
        .Method("Get", 0, &Call<&SignPanel::Get>);
}

// ---- one day -------------------------------------------------------------------------------------------

void SignItem::Init(int rowDay, int currentDay, bool firstWeek) {
    day = rowDay;
    const int id = firstWeek ? day : day + kLaterWeeks;
    config_ = Vessmark::ConfigMgr::Instance().GetConfig<DayRewardConfig>(id);
    const ItemConfig* item = config_ ? Item(config_->itemId) : nullptr;
    if (!item) {
        engine::Debug::LogWarning("SignItem: day " + std::to_string(day) + " has no reward (row " +
                                  std::to_string(id) + ")");
        // A reward row whose item is missing counts as no reward at all: with `config_` null, the
        // count below shows 0 and `OnSign` returns before granting.
        config_ = nullptr;
    }
    // Four values are read as two pairs of item id and count: {3, 1, 5, 2} shows item 3 with 1 and
    // item 5 with 2. Any other size shows the item itself with the reward row's `num`. This
    // affects the display only; `OnSign` uses the outer item.
    const bool pair = item && item->values.size() == 4;
    if (pair) {
        SetIcon(icon, Item(item->values[0]));
        SetText(num, item->values[1]);
        SetIcon(icon2, Item(item->values[2]));
        SetText(num2, item->values[3]);
    } else {
        SetIcon(icon, item);
        SetText(num, config_ ? config_->num : 0);
    }
    SetShown(icon2.get(), pair);
    SetShown(num2.get(), pair);
    if (engine::GameObject* c = check.get()) c->SetActive(day < currentDay);
}

void SignItem::OnSign(int signDay) {
    if (signDay != day || !config_) return;
    ItemHelp::Instance().UseItem(config_->itemId, config_->num, true);
    if (engine::GameObject* c = check.get()) c->SetActive(true);
    const std::vector<int> param{config_->itemId, static_cast<int>(ChestType::Fight), config_->num};
    Panels::Show("GetPanel", 8, true, true, std::any(param));
}

// ---- the panel -----------------------------------------------------------------------------------------

int SignPanel::CurrentDay() const {
    // With 9 days taken and 7 rows this is 9 % 7 + 1 = 3. The test keeps the modulo from dividing
    // by zero, and the 0 it gives then matches no row, as days start at 1.
    return Rows() > 0 ? PlayerData::Instance().GetSignNum() % Rows() + 1 : 0;
}

bool SignPanel::FirstWeek() const {
    return PlayerData::Instance().GetSignNum() < Rows();
}

void SignPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    // Dead handles go before anything counts the rows, because `Rows()` is the length of the cycle
    // and a row's position is its day: dropping the second entry makes the third one day 2.
    std::erase_if(items, [](const engine::Handle<SignItem>& h) { return !h.get(); });
    if (Rows() != kDays) {
        engine::Debug::LogWarning("SignPanel: " + std::to_string(Rows()) + " day rows, " +
                                  std::to_string(kDays) + " expected");
    }
}

void SignPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    ShowButtons();
    const int current = CurrentDay();
    const bool firstWeek = FirstWeek();
    for (int d = 1; d <= Rows(); ++d) {
        if (SignItem* row = items[static_cast<size_t>(d - 1)].get()) row->Init(d, current, firstWeek);
    }
}

// Claim while today is open; once taken only closing remains.
void SignPanel::ShowButtons() {
    // Without rows `open` is false even if today is not taken, so the close button still shows and
    // the panel can be left.
    const bool open = PlayerData::Instance().IsSign() && Rows() > 0;
    if (engine::Button* b = getBtn.get()) b->SetInteractable(open);
    SetShown(clsBtn.get(), !open);
}

void SignPanel::OnGetReward() {
    auto& pd = PlayerData::Instance();
    // Today's reward once: a second show the same day offers nothing.
    if (!pd.IsSign() || Rows() == 0) return;
    pd.SetSignFlag(1);
    // The day must be read before the count goes up: with 2 days taken it is 3, and after
    // `AddSignNum` it would be 4, a row the player was not offered.
    const int day = CurrentDay();
    pd.AddSignNum();
    for (const auto& h : items) {
        if (SignItem* row = h.get()) row->OnSign(day);
    }
    ShowButtons();
}

void SignPanel::Close() {
    DestroySelf();
}

}  // namespace game
