/*
 * Offers a rebirth for a diamond reward and lists the owned attributes with their next prices.
 * OnShow runs Init, which stores the reward and player level that the buttons later use, then
 * Refresh, which rebuilds the rows from the pool. OnReborn and OnADComplate both pass the gate and
 * meet in StartReborn, which registers the rebirth with GameWorld and starts a timer; the timer
 * sends the Reborn message and hides the panel. GameWorld's pending state, read through Reborning,
 * is what blocks a second rebirth in between.
 */
#include "ui/panels/reborn_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/framework/log.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/timer.h"
#include "foundation/utility/text_format.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "ui/panels/abschose_panel.h"
#include "ui/panels/reborn_rows.h"
#include "ui/panels/scroll_column.h"
#include "world/presentation/effect_help.h"
#include "world/presentation/rig_animation_tool.h"
#include "world/run/game_world.h"
#include "world/run/panels.h"

namespace game {

namespace {

// Adapts a member function without parameters to the signature that registration expects. The
// member pointer is a template argument, so each instantiation is a plain function whose address
// can be passed.
template <class T, void (T::*M)()>
void Call(T& p, const std::vector<std::string>&) {
    (p.*M)();
}

// A rebirth waits for its Reset (none without a world).
bool Reborning() {
    return GameWorld::HasInstance() && GameWorld::Instance()->IsReborning();
}

}  // namespace

ENGINE_REGISTRATION(RebornPanel) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<RebornItem>("RebornItem")
        .Field("id", &RebornItem::id)
        .Field("icon", &RebornItem::icon)
        .Field("level", &RebornItem::level)
        .Field("gold", &RebornItem::gold)
        .Method("OnClick", 0, &Call<RebornItem, &RebornItem::OnClick>);
    r.Component<AbsItem>("AbsItem").Base<RebornItem>();
    r.Component<RebornPanel>("RebornPanel")
        .Base<Vessmark::BaseUI>()
        .Field("skeleton", &RebornPanel::skeleton)
        .Field("rebornShow", &RebornPanel::rebornShow)
        .Field("rebornShow2", &RebornPanel::rebornShow2)
        .Field("diamondShow", &RebornPanel::diamondShow)
        .Field("adBtn", &RebornPanel::adBtn)
        .Field("effectRoot", &RebornPanel::effectRoot)
        .Field("tips", &RebornPanel::tips)
        .Field("freeBtn", &RebornPanel::freeBtn)
        .Field("item", &RebornPanel::item)
        .Field("scroll", &RebornPanel::scroll)
        .Method("OnReborn", 0, &Call<RebornPanel, &RebornPanel::OnReborn>)
        .Method("OnOpenTips", 0, &Call<RebornPanel, &RebornPanel::OnOpenTips>)
        .Method("OnCloseTips", 0, &Call<RebornPanel, &RebornPanel::OnCloseTips>)
        .Method("OnOpenChooseBuff", 0, &Call<RebornPanel, &RebornPanel::OnOpenChooseBuff>)
        .Method("Hide", 0, [](RebornPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

// ---- rows ----------------------------------------------------------------------------------------------

void RebornItem::Init(int attributeId) {
    id = attributeId;
    cfg = RebornRow(id);
    // Without a config row the picture is cleared rather than left alone, because a pooled copy
    // can still carry the picture of the attribute it showed before.
    if (engine::Image* i = icon.get())
        i->sprite = cfg ? engine::Resources::Load<engine::Sprite>(cfg->icon) : nullptr;
    Refresh();
}

void RebornItem::Refresh() {
    const int lv = PlayerData::Instance().GetRebornLevel(id);
    if (engine::Text* t = level.get()) t->text = FormatText(kLevelText, lv);
    engine::Text* price = gold.get();
    if (!price) return;
    // A negative price means there is no next level to buy, also used when there is no config row;
    // a price of 0 is still shown.
    const int next = cfg ? NextPrice(*cfg, lv) : -1;
    price->gameObject()->SetActive(next >= 0);
    if (next >= 0) price->text = std::to_string(next);
}

void RebornItem::OnClick() {
    // The attribute id travels as the show argument, telling the detail panel which attribute was
    // clicked.
    Panels::Show("RebornTipsPanel", 4, true, true, id);
}

// ---- the reward and the gate ---------------------------------------------------------------------------

bool RebornPanel::Check() {
    const PlayerData& pd = PlayerData::Instance();
    const GameDataHelp& data = GameDataHelp::Instance();
    const int diamonds = pd.GetDiamond();
    for (int id : pd.GetRebornBuffList({})) {
        const RebornConfig* row = data.GetRebornConfig(id);
        if (!row) continue;
        const int level = pd.GetRebornLevel(id);
        // The level indexes the price list, so it is bounded on both sides first: with 5 prices,
        // levels 0 to 4 have a next price and level 5 is complete.
        if (level < 0 || level >= static_cast<int>(row->diamond.size())) continue;
        // One affordable upgrade is enough, so the search stops here; prices are not added up
        // across attributes.
        if (diamonds >= row->diamond[static_cast<size_t>(level)]) return true;
    }
    return false;
}

int RebornPanel::GetRebornDiamond() {
    const PlayerData& pd = PlayerData::Instance();
    const int highest = pd.GetHighestUnlockLevel();
    int summoners = 0;
    // Shafts count from 1, and the highest one is included; with none unlocked the sum stays 0.
    for (int line = 1; line <= highest; ++line)
        summoners += pd.GetSummonerLevel(line);
    // Single precision, step by step: the figures players saw depend on it.
    float r = static_cast<float>(pd.GetBattlefieldLevel() * 5 + pd.GetPlayerLevel());
    r = r + static_cast<float>(highest * 3);
    r = r + 0.2f * static_cast<float>(summoners);
    // The deduction stops growing at three rebirths: 1 takes off 10, 3 take off 30, and 7 still
    // take off 30.
    r = r - static_cast<float>(std::min(3, pd.GetRebornTimes()) * 10);
    // Castle 4, player level 25, highest shaft 3, summoner levels adding up to 7 and one rebirth
    // give 45 + 9 + 1.4 - 10 = 45.4, so 46 diamonds. Because ceil rounds up, a rounding residue
    // just above a whole number adds a diamond, so reordering the steps can change the reward.
    return std::max(0, static_cast<int>(std::ceil(r)));
}

bool RebornPanel::CheckReborn() const {
    const int times = PlayerData::Instance().GetRebornTimes();
    // A count outside the table has no level requirement, and this test also keeps the index below
    // in range.
    if (times < 0 || times >= static_cast<int>(std::size(kLevelNeeded))) return true;
    const int need = kLevelNeeded[times];
    // Uses the player level stored by Init at show, whereas the rebirth count is read live. With
    // one rebirth the need is 30, so level 29 gets the toast and level 30 passes.
    if (playerLevel >= need) return true;
    Vessmark::Toast::Show(std::to_string(need) + "级后可重生");
    return false;
}

// ---- show ----------------------------------------------------------------------------------------------

void RebornPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    Init();
    Refresh();
    if (ADButton* b = adBtn.get()) {
        // The callback holds a handle instead of a raw `this`, since a video result can arrive
        // after the panel is gone; it is then ignored.
        b->onPlayed = [self = engine::Handle<RebornPanel>(this)](bool watched) {
            if (RebornPanel* p = self.get()) p->OnADComplate(watched);
        };
        b->clickCheck = [self = engine::Handle<RebornPanel>(this)] {
            const RebornPanel* p = self.get();
            // The pending test stands before CheckReborn so that a click during the wait is
            // refused without a toast about the level.
            return p && !Reborning() && p->CheckReborn();
        };
    }
}

void RebornPanel::Init() {
    // Makes the next Update draw the diamond text even if no DiamondChange message has arrived.
    refreshGold = true;
    // Fixed here for the whole show: both buttons pay from this stored figure, so the amount paid
    // matches the one displayed.
    reborn = GetRebornDiamond();
    if (engine::Text* t = rebornShow.get()) t->text = std::to_string(reborn);
    if (engine::Text* t = rebornShow2.get()) t->text = std::to_string(reborn);
    if (engine::GameObject* g = tips.get()) g->SetActive(false);
    RigAnimationTool::PlayAnimation(skeleton.get(), "idle", true, 1, 0.2f, false);
    if (ADButton* b = adBtn.get()) b->SetInteractable(false);
    const PlayerData& pd = PlayerData::Instance();
    playerLevel = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    Analytics::RewardOpportunityEvent(kScene, AD::Instance()->CanVideoAd(AD::video_RebornTips), playerLevel,
                                      historyHighestUnlockLevel);
}

void RebornPanel::Refresh() {
    // The old rows go back first, so the Spawn calls below can reuse them and `items` holds just
    // the current rows.
    ClearItem();
    rebornBuffList = PlayerData::Instance().GetRebornBuffList({});
    for (int id : rebornBuffList) {
        if (!RebornRow(id)) continue;
        CreateItem(id);
    }
    // Sized by the rows actually made, not by the ids: 6 ids of which one has no config row give a
    // content of 5 rows.
    if (engine::GameObject* row = item.get()) FitColumnOf(row->transform(), static_cast<int>(items.size()));
}

void RebornPanel::ClearItem() {
    for (const auto& h : items) {
        if (RebornItem* row = h.get()) pool.Recycle(row->gameObject());
    }
    items.clear();
}

void RebornPanel::CreateItem(int id) {
    // The pool is set up with the first row and only then. The test also keeps the Recycled
    // handler from being added again for each further row.
    if (!pool.Template() && !pool.TemplateResource()) {
        engine::GameObject* row = item.get();
        if (!row) return;
        pool.Recycled.Add(engine::Event<engine::GameObject*>::Handler::Bind(
            this, [](engine::GameObject* copy) { copy->SetActive(false); }));
        pool.CreatePool(row, 0);
    }
    engine::GameObject* copy = pool.Spawn();
    if (!copy) return;
    RebornItem* row = copy->GetComponent<RebornItem>();
    // Ensures that `items` holds a RebornItem for each copy, which ClearItem needs to find the
    // object to recycle.
    if (!row) row = copy->AddComponent<RebornItem>();
    copy->SetActive(true);
    row->Init(id);
    items.emplace_back(row);
}

void RebornPanel::OnEnable() {
    BaseUI::OnEnable();
    MsgCenter::Instance().RegisterObserver(MsgType::DiamondChange,
                                           EventListenerDelegate(this, &RebornPanel::OnDiamondChange));
}

void RebornPanel::OnDisable() {
    // Names the same object and method as the registration in OnEnable, so the two calls must be
    // changed together.
    MsgCenter::Instance().RemoveObserver(MsgType::DiamondChange,
                                         EventListenerDelegate(this, &RebornPanel::OnDiamondChange));
    // Disabling returns the rows to the pool; OnShow builds them again through Refresh.
    ClearItem();
    BaseUI::OnDisable();
}

void RebornPanel::OnDiamondChange(MsgType, const MsgArgs&) {
    refreshGold = true;
}

void RebornPanel::Update() {
    if (!refreshGold) return;
    refreshGold = false;
    if (engine::Text* t = diamondShow.get()) t->text = std::to_string(PlayerData::Instance().GetDiamond());
}

void RebornPanel::LateUpdate() {
    // After the video button's own rule, so a pending rebirth always wins.
    if (!Reborning()) {
        // Only the free button is switched back on here; the video button is left to its own rule,
        // which may have other reasons to keep it off. The interactable tests avoid setting a
        // state that is already in place.
        if (engine::Button* b = freeBtn.get(); b && !b->interactable()) b->SetInteractable(true);
        return;
    }
    if (ADButton* b = adBtn.get(); b && b->interactable()) b->SetInteractable(false);
    if (engine::Button* b = freeBtn.get(); b && b->interactable()) b->SetInteractable(false);
}

// ---- rebirth -------------------------------------------------------------------------------------------

void RebornPanel::OnReborn() {
    // Tested before the level gate, so a press during the wait shows no toast.
    if (Reborning()) return;
    if (!CheckReborn()) return;
    StartReborn(reborn);
}

void RebornPanel::OnADComplate(bool watched) {
    if (Reborning()) return;
    if (!CheckReborn()) return;
    // The order inside the condition matters: an unwatched video never starts a rebirth, and the
    // completion is reported only when one really started. A stored reward of 46 pays 92 here.
    if (watched && StartReborn(reborn * 2))
        Analytics::RewardAdCompleteEvent(kScene, playerLevel, historyHighestUnlockLevel);
    Analytics::RewardBtnClickEvent(kScene, true, playerLevel, historyHighestUnlockLevel);
}

bool RebornPanel::StartReborn(int diamonds) {
    if (!GameWorld::HasInstance()) {
        Vessmark::Log::Waring("RebornPanel: no world to reborn");
        return false;
    }
    // Comes before the visible steps, so a refusal leaves the tips, the animation and the timer
    // untouched.
    if (!GameWorld::Instance()->PrepareReborn(diamonds)) return false;
    OnCloseTips();
    if (engine::Transform* at = effectRoot.get())
        EffectHelp::Instance()->PlayEffect(kEffect, at->position(), kEffectLife);
    RigAnimationTool::PlayAnimation(skeleton.get(), "attack", false, 1, 0.2f, false);
    // The callback takes `diamonds` by value and the panel by handle, so the rebirth still
    // completes with the right amount if the panel is destroyed during the wait.
    rebornTimer_ =
        Timer::Instance()->AddTimer(kRebornDelay, [self = engine::Handle<RebornPanel>(this), diamonds] {
            // The timer has fired, so rebornTimer() must report none from here on.
            if (RebornPanel* p = self.get()) p->rebornTimer_ = 0;
            const PlayerData& pd = PlayerData::Instance();
            // The figures the payment gives, read before the world resets the run.
            const int total = pd.GetDiamond() + diamonds;
            // Holding 120 diamonds with a reward of 46 reports 46 produced and a total of 166.
            // Both reports have to stay ahead of the Reborn message, or they would describe the
            // run after its reset.
            Analytics::MagicProduceEvent(kScene, diamonds, total);
            Analytics::DrainNodeEvent(pd.GetRebornTimes(), pd.GetPlayerLevel(), pd.GetBattlefieldLevel(),
                                      pd.GetHighestUnlockLevel(), pd.GetMonsterAllBatch(), total);
            // Sent whether or not the panel still exists, because GameWorld has already accepted
            // the rebirth and is waiting for it.
            MsgCenter::Instance().SendMsg(MsgType::Reborn);
            // The handle is resolved again because observers of the message may have destroyed the
            // panel.
            if (RebornPanel* p = self.get()) p->Hide();
        });
    return true;
}

// ---- tips and chooser ----------------------------------------------------------------------------------

void RebornPanel::OnOpenTips() {
    if (engine::GameObject* g = tips.get()) g->SetActive(true);
}

void RebornPanel::OnCloseTips() {
    if (engine::GameObject* g = tips.get()) g->SetActive(false);
}

void RebornPanel::OnOpenChooseBuff() {
    // The cast gives null both when no panel was shown and when the shown panel is of another
    // type, so one test covers both.
    auto* chooser = dynamic_cast<AbschosePanel*>(Panels::Show("AbschosePanel", 4, true, true));
    if (!chooser) {
        Vessmark::Log::Waring("RebornPanel: no chooser to open");
        return;
    }
    chooser->Init();
}

}  // namespace game
