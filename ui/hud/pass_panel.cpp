/*
 * Runs the stage overlay by polling. Once OnStarGame has set isRunning, Update calls Tick each
 * frame, which compares the creature manager's boss count, stage and wave with the values kept in
 * change, level and currentGroup and redraws what differs. The time field is the moment from which
 * the boss button shows, and both OnStarGame and Tick move it. A passed stage takes its own path,
 * from OnPass through a timer to OfferSign, with signTimer_ holding the pending timer's id.
 */
#include "ui/hud/pass_panel.h"

#include <algorithm>
#include <limits>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/time/random.h"
#include "foundation/messaging/timer.h"
#include "foundation/utility/text_format.h"
#include "ui/guide/guide_manager.h"
#include "world/battle/creature_manager.h"
#include "world/run/input_control.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(PassPanel) {
    engine::TypeRegistry::Get()
        .Component<PassPanel>("PassPanel")
        .Base<Vessmark::BaseUI>()
        .Field("bossBtn", &PassPanel::bossBtn)
        .Field("victory", &PassPanel::victory)
        .Field("fightObj", &PassPanel::fightObj)
        .Field("skillsObj", &PassPanel::skillsObj)
        .Field("levelText", &PassPanel::levelText)
        .Field("curGroupText", &PassPanel::curGroupText)
        .Field("allGroupText", &PassPanel::allGroupText)
        .Field("groupSlider", &PassPanel::groupSlider)
        .Field("upBtn", &PassPanel::upBtn)
        .Field("downBtn", &PassPanel::downBtn)
        .Field("intervalRange", &PassPanel::intervalRange)
        .Field("currentGroup", &PassPanel::currentGroup)
        .Field("level", &PassPanel::level)
        .Field("isRunning", &PassPanel::isRunning)
        .Field("time", &PassPanel::time)
        .Field("change", &PassPanel::change)
        .Method("ChallengeBoss", 0, [](PassPanel& p, const std::vector<std::string>&) { p.ChallengeBoss(); })
        .Method("OnUp", 0, [](PassPanel& p, const std::vector<std::string>&) { p.OnUp(); })
        .Method("OnDown", 0, [](PassPanel& p, const std::vector<std::string>&) { p.OnDown(); });
}

void PassPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    InputControl::Instance()->SetButton(upBtn.get(), downBtn.get());
}

void PassPanel::OnEnable() {
    BaseUI::OnEnable();
    auto& msg = MsgCenter::Instance();
    // GameStart and StoryStop share one handler, so a start turned away at story step 0 can still
    // be made by a later StoryStop once the step has moved on.
    msg.RegisterObserver(MsgType::GameStart, EventListenerDelegate(this, &PassPanel::OnStarGame), 2);
    msg.RegisterObserver(MsgType::StoryStop, EventListenerDelegate(this, &PassPanel::OnStarGame), 0);
    msg.RegisterObserver(MsgType::PassLevel, EventListenerDelegate(this, &PassPanel::OnPass), 0);
}

void PassPanel::OnDisable() {
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::GameStart, EventListenerDelegate(this, &PassPanel::OnStarGame));
    msg.RemoveObserver(MsgType::StoryStop, EventListenerDelegate(this, &PassPanel::OnStarGame));
    msg.RemoveObserver(MsgType::PassLevel, EventListenerDelegate(this, &PassPanel::OnPass));
    BaseUI::OnDisable();
}

float PassPanel::NextWait() const {
    return engine::Random::Range(intervalRange.x, intervalRange.y);
}

void PassPanel::OnStarGame(MsgType /*type*/, const MsgArgs& /*args*/) {
    if (PlayerData::Instance().GetStory() == 0) return;
    if (engine::GameObject* skills = skillsObj.get()) skills->SetActive(true);
    isRunning = true;
    // A repeated start message draws a new wait and replaces the earlier moment.
    time = engine::Time::time() + NextWait();
}

void PassPanel::Update() {
    if (isRunning) Tick();
}

void PassPanel::Tick() {
    const CreatureManager* manager = CreatureManager::Instance();
    const float now = engine::Time::time();
    const int bosses = manager->BossCount();
    // Only a change of the count moves the time. Going from 0 to 1 boss puts it out of reach;
    // going from 1 to 0 at 100 s with a draw of 75 sets it to 175 s.
    if (bosses != change) {
        change = bosses;
        time = bosses > 0 ? std::numeric_limits<float>::max() : now + NextWait();
    }
    // Placed after the boss test, so a boss that appears in this frame hides the button in the
    // same frame.
    if (engine::Button* btn = bossBtn.get()) btn->gameObject()->SetActive(now >= time);

    const int stage = manager->CurrentCheckpoint();
    // The stage comes before the waves because the checkpoint row below is looked up by level.
    if (stage != level) {
        level = stage;
        if (engine::Text* t = levelText.get()) t->text = FormatText(kLevelText, level);
    }
    const int groups = manager->CurrentGourp();
    if (groups == currentGroup) return;
    // currentGroup is 0 until a wave has been drawn, so this catches the step from no wave to the
    // first one.
    if (currentGroup == 0) {
        if (engine::GameObject* fight = fightObj.get()) fight->SetActive(true);
    }
    const CheckpointConfig* row = GameDataHelp::Instance().GetCheckpointConfig(level);
    // Wave 2 of 5 gives "2", "/5" and a slider at 0.4. Without a checkpoint row n is 0, the count
    // becomes 0 and the slider is left alone, which avoids a division by zero.
    const int n = row ? static_cast<int>(row->monsterGroup.size()) : 0;
    currentGroup = std::min(groups, n);
    if (engine::Text* t = curGroupText.get()) t->text = std::to_string(currentGroup);
    if (engine::Text* t = allGroupText.get()) t->text = FormatText(kAllGroupText, n);
    if (engine::Slider* s = groupSlider.get(); s && n > 0)
        s->SetValue(static_cast<float>(currentGroup) / static_cast<float>(n));
}

void PassPanel::OnPass(MsgType /*type*/, const MsgArgs& /*args*/) {
    engine::Animation* clip = victory.get();
    if (clip) clip->Play(kVictoryClip);
    if (!PlayerData::Instance().IsSign()) return;
    // A clip of 2.5 s gives a timer of 3.5 s. Without the animation the length is 0 and the offer
    // is due after 1 s.
    const float length = clip ? clip->GetClipLength(kVictoryClip) : 0.f;
    // A stage passed while an offer is still pending replaces its timer, so one panel never has
    // two offers waiting.
    if (signTimer_ != 0) Timer::Instance()->RemoveTimer(signTimer_);
    // The callback holds a handle instead of a bare pointer, so if the panel is gone when the
    // timer fires, the offer simply lapses.
    signTimer_ = Timer::Instance()->AddTimer(length + 1.f, [self = engine::Handle<PassPanel>(this)] {
        if (PassPanel* p = self.get()) p->OfferSign();
    });
}

void PassPanel::OfferSign() {
    // The timer has fired, so its id is forgotten before any early return; OnPass would otherwise
    // try to remove a timer that is already spent.
    signTimer_ = 0;
    const PlayerData& pd = PlayerData::Instance();
    // Checked again: a sign-in claimed during the clip must not open (and pay) a second time.
    if (!pd.IsSign() || pd.GetCheckpoint() <= 1 || GuideManager::Running()) return;
    Panels::Show(kSignPanel, 8, true);
}

void PassPanel::ChallengeBoss() {
    Panels::Show(kBossInfoPanel, 4, true);
}

void PassPanel::OnUp() {
    InputControl::Instance()->OnUpBtn();
}

void PassPanel::OnDown() {
    InputControl::Instance()->OnDownBtn();
}

}  // namespace game
