/*
 * Shows one rebirth attribute and sells its levels, with the saved level deciding what the button
 * does. OnShow stores the id and hands the level from PlayerData to Refresh, which redraws the
 * view and hooks the button to Unlock at level 0 or to OnClick above it. Unlock checks that a
 * choice is available, then goes on through OnClick, so both roads raise the level in one place.
 * OnClick calls Refresh again, which sets `price` for the next press.
 */
#include "ui/panels/reborn_tips_panel.h"

#include <string>

#include "data/save/player_data.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/framework/log.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/text_format.h"
#include "services/analytics/analytics.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/reborn_rows.h"

namespace game {

ENGINE_REGISTRATION(RebornTipsPanel) {
    engine::TypeRegistry::Get()
        .Component<RebornTipsPanel>("RebornTipsPanel")
        .Base<Vessmark::BaseUI>()
        .Field("title", &RebornTipsPanel::title)
        .Field("icon", &RebornTipsPanel::icon)
        .Field("tip", &RebornTipsPanel::tip)
        .Field("level", &RebornTipsPanel::level)
        .Field("gold", &RebornTipsPanel::gold)
        .Field("btn", &RebornTipsPanel::btn)
        .Field("unlockObj", &RebornTipsPanel::unlockObj)
        .Field("free_unlock", &RebornTipsPanel::free_unlock)
        .Field("upgradeObj", &RebornTipsPanel::upgradeObj)
        .Field("diamond_icon", &RebornTipsPanel::diamond_icon)
        .Method("Hide", 0, [](RebornTipsPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

namespace {

void SetShown(const engine::Handle<engine::GameObject>& h, bool on) {
    if (engine::GameObject* g = h.get()) g->SetActive(on);
}

// The tips text with the value; a text whose braces do not parse is shown as it stands.
std::string Tip(const RebornConfig& row, int entryLevel) {
    std::string error;
    return FormatTextArgs(row.tips, {AttributePercent(row, entryLevel)}, &error);
}

}  // namespace

void RebornTipsPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // An argument that is not an int leaves `id` as it was: the id of the previous show, or 0
    // before the first one, for which RebornRow finds no row.
    if (const int* v = std::any_cast<int>(&arg)) id = *v;
    const RebornConfig* row = RebornRow(id);
    // An id without a row clears the picture and the title, so nothing of an earlier attribute
    // stays on screen.
    if (engine::Image* i = icon.get())
        i->sprite = row ? engine::Resources::Load<engine::Sprite>(row->icon) : nullptr;
    if (engine::Text* t = title.get()) t->text = row ? row->title : std::string();
    Refresh(PlayerData::Instance().GetRebornLevel(id));
}

void RebornTipsPanel::Refresh(int lv) {
    engine::Button* b = btn.get();
    if (b) {
        // Refresh runs after each purchase as well as at show. Without this reset the listeners
        // would pile up and one press would buy several levels.
        b->onClick.RemoveAllListeners();
        engine::Handle<engine::AudioSource> sound(b->gameObject()->GetComponent<engine::AudioSource>());
        // The listener keeps a handle and not a pointer, so a click after the audio source is gone
        // plays nothing.
        b->onClick.AddListener(this, [sound] {
            if (engine::AudioSource* s = sound.get()) s->Play();
        });
    }
    const RebornConfig* row = RebornRow(id);
    if (lv <= 0) {
        SetShown(free_unlock, true);
        SetShown(unlockObj, true);
        SetShown(diamond_icon, false);
        SetShown(upgradeObj, false);
        if (engine::Text* t = level.get()) t->text.clear();
        // A locked attribute has no value of its own yet, so the text previews entry 1, the value
        // the unlock will give.
        if (engine::Text* t = tip.get()) t->text = row ? Tip(*row, 1) : std::string();
        // A price of 0 is what lets Unlock reuse OnClick: the payment there takes nothing and only
        // the level moves.
        price = 0;
        if (engine::Text* t = gold.get()) t->text.clear();
        if (b) {
            b->gameObject()->SetActive(true);
            b->onClick.AddListener(this, [self = engine::Handle<RebornTipsPanel>(this)] {
                if (RebornTipsPanel* p = self.get()) p->Unlock();
            });
        }
        return;
    }
    SetShown(diamond_icon, true);
    SetShown(upgradeObj, true);
    SetShown(free_unlock, false);
    SetShown(unlockObj, false);
    if (engine::Text* t = level.get()) t->text = FormatText(RebornItem::kLevelText, lv);
    if (engine::Text* t = tip.get()) t->text = row ? Tip(*row, lv) : std::string();
    if (b) {
        b->onClick.AddListener(this, [self = engine::Handle<RebornTipsPanel>(this)] {
            if (RebornTipsPanel* p = self.get()) p->OnClick();
        });
    }
    // The price of the next step sits at the index of the current level: with `diamond` {10, 20,
    // 30}, level 1 offers 20 and level 3 gives -1, which hides the button. A missing row is
    // treated like the top level.
    const int next = row ? NextPrice(*row, lv) : -1;
    if (next >= 0) {
        price = next;
        if (engine::Text* t = gold.get()) t->text = std::to_string(price);
        if (b) b->gameObject()->SetActive(true);
    } else if (b) {
        b->gameObject()->SetActive(false);
    }
}

// Both checks come before anything changes, so a refused unlock leaves the save as it was and only
// shows a toast.
void RebornTipsPanel::Unlock() {
    const PlayerData& pd = PlayerData::Instance();
    if (pd.GetRebornTimes() == 0) {
        Vessmark::Toast::Show(kNoReborn);
        return;
    }
    if (pd.GetRebornBuffTime() <= 0) {
        Vessmark::Toast::Show(kNoChoice);
        return;
    }
    auto* chooser = Vessmark::UIManager::Instance()->FindUI<AbschosePanel>();
    if (!chooser) {
        // Without the chooser the attribute would get its level without being owned or using a choice.
        Vessmark::Log::Waring("RebornTipsPanel: no chooser to take the attribute");
        return;
    }
    // The chooser takes the attribute first; OnClick then stores level 1 and redraws the panel in
    // the upgrade view.
    chooser->GetBuff(id);
    OnClick();
}

void RebornTipsPanel::OnClick() {
    PlayerData& pd = PlayerData::Instance();
    if (pd.GetDiamond() < price) {
        Vessmark::Toast::Show(kNoDiamonds);
        return;
    }
    // Diamonds and level are both stored before Refresh and the messages, so an observer that
    // reads PlayerData sees the finished purchase. With 50 diamonds, level 1 and a price of 20,
    // the save holds 30 diamonds and level 2 by then.
    const int total = pd.AddDiamond(-price);
    const int lv = pd.GetRebornLevel(id) + 1;
    pd.SetRebornLevel(id, lv);
    Refresh(lv);
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
    MsgCenter::Instance().SendMsg(MsgType::RebornChange, {MsgArg(id)});
    if (auto* reborn = Vessmark::UIManager::Instance()->FindUI<RebornPanel>()) reborn->Refresh();
    Analytics::MagicConsumeEvent(kScene, price, total);
}

}  // namespace game
