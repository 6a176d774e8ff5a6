/*
 * Spins a wheel of items and gives the castle the buff of the sector it stops at. `Rotate` picks
 * the sector and starts the turn, `OnComplate` follows when the turn ends, and after a timer
 * `Complate` frees the wheel and adds the buff. `isPause` is true while the wheel rests: it blocks
 * a second spin, and `LateUpdate` holds the buttons off while it is false. Separately, `Update`
 * looks about once a second for a running wheel buff and shows its time, with a search shared with
 * `TurnBuffShow`.
 */
#include "ui/panels/turntable_panel.h"

#include <algorithm>
#include <cmath>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/resources.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "foundation/framework/log.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/messaging/timer.h"
#include "foundation/utility/text_format.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "world/battle/battlefield.h"
#include "world/buffs/base_buff.h"
#include "world/buffs/buff_control.h"
#include "world/run/game_world.h"

namespace game {

ENGINE_REGISTRATION(TurntablePanel) {
    auto& r = engine::TypeRegistry::Get();
    using Item = TurntablePanel::Item;
    r.Record<Item>("TurntablePanel.Item")
        .Field("id", &Item::id)
        .Field("numText", &Item::numText)
        .Field("icon", &Item::icon);
    r.Component<TurntablePanel>("TurntablePanel")
        .Base<Vessmark::BaseUI>()
        .Field("items", &TurntablePanel::items)
        .Field("cyclesNum", &TurntablePanel::cyclesNum)
        .Field("duration", &TurntablePanel::duration)
        .Field("delay", &TurntablePanel::delay)
        .Field("wheelNode", &TurntablePanel::wheelNode)
        .Field("animation", &TurntablePanel::animation)
        .Field("effect", &TurntablePanel::effect)
        .Field("wheelBtn", &TurntablePanel::wheelBtn)
        .Field("adBtn", &TurntablePanel::adBtn)
        .Field("closeBtn", &TurntablePanel::closeBtn)
        .Field("lockObj", &TurntablePanel::lockObj)
        .Field("unlockObj", &TurntablePanel::unlockObj)
        .Field("useBuffIcon", &TurntablePanel::useBuffIcon)
        .Field("buffTime", &TurntablePanel::buffTime)
        .Method("OnClickedRotate", 0,
                [](TurntablePanel& p, const std::vector<std::string>&) { p.OnClickedRotate(); })
        .Method("OnClose", 0, [](TurntablePanel& p, const std::vector<std::string>&) { p.OnClose(); });
}

// ---- the shared scan -----------------------------------------------------------------------------------

WheelBuff WheelBuff::Find(const std::vector<int>& buffIds) {
    WheelBuff found;
    // Without a world, castle or buff control the result goes back as constructed; callers read a
    // `buffID` of 0 as no active buff.
    if (!GameWorld::HasInstance()) return found;
    Battlefield* castle = GameWorld::Instance()->Battlefield();
    BuffControl* control = castle ? castle->BuffControl() : nullptr;
    if (!control) return found;
    control->Foreach([&](BaseBuff& buff) {
        const auto at = std::find(buffIds.begin(), buffIds.end(), buff.ID);
        // Returning true goes on to the next buff and false ends the walk, so the first match
        // wins. The test for 0 matters because items without a table row put 0 into `buffIds`.
        if (buff.ID == 0 || at == buffIds.end()) return true;
        found.buffID = buff.ID;
        // If two items share a buff, the first one's index is given: for ids {7, 9, 9}, buff 9
        // yields 1.
        found.index = static_cast<int>(at - buffIds.begin());
        // A buff that just ended is still walked: no negative clock.
        found.seconds = std::max(0, static_cast<int>(std::ceil(buff.Remain())));
        return false;
    });
    return found;
}

// 125 seconds read "02:05". Minutes do not roll over into hours, so 3700 seconds read "61:40".
// Expects a value of 0 or more, which `Find` ensures.
std::string WheelBuff::TimeText(int seconds) {
    return FormatText("{0:D2}:{1:D2}", seconds / 60, seconds % 60);
}

// ---- sectors -------------------------------------------------------------------------------------------

void TurntablePanel::Item::Init() {
    const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
    if (!row) {
        Vessmark::Log::Waring("TurntablePanel: no item " + std::to_string(id));
        // The sector stays on the wheel and can still be drawn, but with a `buffID` of 0
        // `Complate` adds no buff for it.
        buffID = 0;
        sprite = nullptr;
        return;
    }
    sprite = engine::Resources::Load<engine::Sprite>(row->icon);
    if (engine::Text* t = numText.get()) t->text = FormatText("{0}×", row->num);
    buffID = row->value;
}

// Sector 3 of 8 with 5 cycles gives 3 * 45 + 1800 = 1935 degrees: five full turns, then the
// sector's own angle. `360 / n` is an integer division, so the angles are exact when n divides
// 360.
int TurntablePanel::TargetAngle(int sector, int n, int cycles) {
    if (n <= 0) return cycles * 360;
    return sector * (360 / n) + cycles * 360;
}

// ---- show ----------------------------------------------------------------------------------------------

void TurntablePanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    isPause = true;
    // Makes a scan due at the next update, rather than up to a second later.
    lastTime = 0;
    const PlayerData& pd = PlayerData::Instance();
    // The free turn is open only while the stored count is 0 or less; `OnClickedRotate` raises it.
    if (engine::Button* b = wheelBtn.get()) b->SetInteractable(pd.GetTurntabTimes() <= 0);
    if (engine::GameObject* e = effect.get()) e->SetActive(false);
    if (engine::GameObject* g = lockObj.get()) g->SetActive(true);
    if (engine::GameObject* g = unlockObj.get()) g->SetActive(false);
    if (ADButton* b = adBtn.get()) {
        // The callback holds a handle rather than `this`, since the panel may be gone by the time
        // the video ends.
        b->onPlayed = [self = engine::Handle<TurntablePanel>(this)](bool watched) {
            if (TurntablePanel* p = self.get()) p->OnADComplate(watched);
        };
    }
    for (Item& item : items)
        item.Init();
    // Both levels are kept from the show, so the later video events report the same values as the
    // opportunity event sent here.
    playerLevel = pd.GetPlayerLevel();
    historyHighestUnlockLevel = pd.GetHistoryHighestUnlockLevel();
    Analytics::RewardOpportunityEvent(kScene, AD::Instance()->CanVideoAd(AD::video_Turntable), playerLevel,
                                      historyHighestUnlockLevel);
}

// ---- spins ---------------------------------------------------------------------------------------------

void TurntablePanel::OnClickedRotate() {
    PlayerData& pd = PlayerData::Instance();
    // The count goes up before the turn, so `Complate` finds it used and leaves the free button
    // off.
    pd.SetTurntabTimes(pd.GetTurntabTimes() + 1);
    Rotate();
    Analytics::IdleDefenseEvent(Analytics::EventType::game_turntable_turn);
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::TurnEveryReward)});
}

void TurntablePanel::OnADComplate(bool watched) {
    if (watched) {
        Rotate();
        Analytics::RewardAdCompleteEvent(kScene, playerLevel, historyHighestUnlockLevel);
    }
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::TurnEveryReward)});
    Analytics::RewardBtnClickEvent(kScene, true, playerLevel, historyHighestUnlockLevel);
}

void TurntablePanel::Rotate() {
    if (!isPause) return;
    const int n = static_cast<int>(items.size());
    if (n == 0) return;
    if (engine::Animation* a = animation.get()) a->Play();
    isPause = false;
    // The draw is an offset from the last sector: from 6 of 8, a draw of 5 gives 11 % 8 = 3. The
    // modulo keeps the result within 0 to n - 1. The outcome is settled here, before the wheel
    // moves; the turn only shows it.
    rotNum = (rotNum + engine::Random::Range(0, n)) % n;
    const float z = static_cast<float>(TargetAngle(rotNum, n, cyclesNum));
    engine::Transform* wheel = wheelNode.get();
    // With no wheel to turn, the spin goes straight to its end; otherwise `isPause` would stay
    // false and the buttons would stay locked.
    if (!wheel) {
        OnComplate();
        return;
    }
    // `Complate` is reached only through this callback and the timer after it, so a panel
    // destroyed during the turn gives no buff.
    engine::tween::LocalRotate(wheel, {0, 0, z}, duration)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([self = engine::Handle<TurntablePanel>(this)] {
            if (TurntablePanel* p = self.get()) p->OnComplate();
        });
}

void TurntablePanel::OnComplate() {
    if (engine::GameObject* e = effect.get()) e->SetActive(true);
    // `isPause` stays false during this wait, so the buttons remain locked while the effect shows.
    timer_ = Timer::Instance()->AddTimer(delay, [self = engine::Handle<TurntablePanel>(this)] {
        if (TurntablePanel* p = self.get()) p->Complate();
    });
}

void TurntablePanel::Complate() {
    timer_ = 0;
    // Must be true again for the buttons below to stay on, as `LateUpdate` would otherwise switch
    // them off. The video button is not restored here, since it follows its own rule.
    isPause = true;
    if (engine::Button* b = closeBtn.get()) b->SetInteractable(true);
    if (engine::Button* b = wheelBtn.get()) b->SetInteractable(PlayerData::Instance().GetTurntabTimes() <= 0);
    if (items.empty()) return;
    const Item& s = items[static_cast<size_t>(std::clamp(rotNum, 0, static_cast<int>(items.size()) - 1))];
    HideEffect();
    // A sector without a buff is skipped, yet the result event below is still sent with its item
    // id.
    if (GameWorld::HasInstance() && s.buffID > 0) {
        if (Battlefield* castle = GameWorld::Instance()->Battlefield()) {
            if (BuffControl* control = castle->BuffControl()) control->AddBuff(s.buffID, castle, nullptr, {});
        }
    }
    Analytics::IdleDefenseEvent(Analytics::EventType::game_turntable_reult, 0, {}, {}, std::to_string(s.id));
}

void TurntablePanel::HideEffect() {
    if (engine::GameObject* e = effect.get()) e->SetActive(false);
}

void TurntablePanel::Test() {
    isPause = true;
    Rotate();
}

void TurntablePanel::OnClose() {
    Hide();
}

// ---- frames --------------------------------------------------------------------------------------------

void TurntablePanel::Update() {
    const float now = engine::Time::time();
    // Not tied to `isPause`, so the time left keeps counting during a spin. A scan at 7.4 sets 8,
    // and the next waits for the first frame past 8.
    if (lastTime < now) {
        lastTime = std::floor(now) + 1;
        Scan();
    }
}

void TurntablePanel::LateUpdate() {
    if (isPause) return;
    // After the video button's own rule: the spin lock wins.
    for (engine::Button* b : {wheelBtn.get(), closeBtn.get(), static_cast<engine::Button*>(adBtn.get())}) {
        // Checking first means a button already off is not set again on every frame of the spin.
        if (b && b->interactable()) b->SetInteractable(false);
    }
}

void TurntablePanel::Scan() {
    std::vector<int> ids;
    ids.reserve(items.size());
    for (const Item& item : items)
        ids.push_back(item.buffID);
    const WheelBuff found = WheelBuff::Find(ids);
    buffID = found.buffID;
    if (found.buffID != 0) {
        if (engine::Text* t = buffTime.get()) t->text = WheelBuff::TimeText(found.seconds);
        // `found.index` is a position in `ids`, which was filled from `items` in order, so it can
        // be used on `items` directly.
        if (engine::Image* i = useBuffIcon.get()) i->sprite = items[static_cast<size_t>(found.index)].sprite;
    }
    const bool active = found.buffID != 0;
    // The two objects show opposite states, and each is switched only when its state differs from
    // the wanted one.
    if (engine::GameObject* g = unlockObj.get(); g && g->activeSelf() != active) g->SetActive(active);
    if (engine::GameObject* g = lockObj.get(); g && g->activeSelf() == active) g->SetActive(!active);
}

}  // namespace game
