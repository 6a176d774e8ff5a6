/*
 * Keeps the display's attribute rows up to date and runs a timed offer of a skill for a watched
 * video. MsgCenter messages drive it between OnEnable and OnDisable: BuffEvent opens an offer,
 * Reborn ends it and RebornChange redraws the rows. `current` is the open offer, and Update runs
 * its countdown against deadTime. A click copies `current` to captured_, and the video result
 * reads only that copy, so the countdown and the video can end in either order.
 */
#include "ui/panels/ui_buffs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "foundation/framework/log.h"
#include "foundation/utility/text_format.h"
#include "services/adverts/ad.h"
#include "services/analytics/analytics.h"
#include "ui/panels/reborn_rows.h"
#include "world/battle/magic_property.h"
#include "world/skills/buff_skill.h"
#include "world/skills/skill_manager.h"

namespace game {

ENGINE_REGISTRATION(UIBuffs) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<UIBuffs::Info>("UIBuffs.Info").Field("itemID", &UIBuffs::Info::itemID);
    r.Component<UIBuffs>("UIBuffs")
        .Field("life", &UIBuffs::life)
        .Field("intervalTime", &UIBuffs::intervalTime)
        .Field("buffList", &UIBuffs::buffList)
        .Field("buffNode", &UIBuffs::buffNode)
        .Field("buttton", &UIBuffs::buttton)
        .Field("iconTime", &UIBuffs::iconTime)
        .Field("icon", &UIBuffs::icon)
        .Field("tip", &UIBuffs::tip)
        .Field("attributs", &UIBuffs::attributs);
}

namespace {

void Report(void (*event)(const std::string&, int, int)) {
    const PlayerData& pd = PlayerData::Instance();
    event(UIBuffs::kScene, pd.GetPlayerLevel(), pd.GetHistoryHighestUnlockLevel());
}

}  // namespace

void UIBuffs::OnEnable() {
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::BuffEvent, EventListenerDelegate(this, &UIBuffs::OnTriggle));
    msg.RegisterObserver(MsgType::Reborn, EventListenerDelegate(this, &UIBuffs::OnReborn));
    msg.RegisterObserver(MsgType::RebornChange, EventListenerDelegate(this, &UIBuffs::OnRebornChange));
    // Counts the interval from here, so the first offer needs a trigger more than intervalTime
    // seconds after enabling, and each re-enable starts the wait again.
    lastTime = engine::Time::time();
    if (ADButton* b = buttton.get()) {
        // Both callbacks hold a handle instead of `this`, because the button keeps them; they skip
        // their work once the handle no longer resolves.
        b->onPlayed = [self = engine::Handle<UIBuffs>(this)](bool watched) {
            if (UIBuffs* u = self.get()) u->OnADComplate(watched);
        };
        // Returns true in every case: the check is used to remember the offer, not to refuse the
        // click.
        b->clickCheck = [self = engine::Handle<UIBuffs>(this)] {
            if (UIBuffs* u = self.get()) u->captured_ = u->current;
            return true;
        };
    }
    Attributs();
}

// Mirrors the registrations of OnEnable; a message added there needs its removal here. An open
// offer stays open, and the first Update after a re-enable closes it if deadTime has passed.
void UIBuffs::OnDisable() {
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::BuffEvent, EventListenerDelegate(this, &UIBuffs::OnTriggle));
    msg.RemoveObserver(MsgType::Reborn, EventListenerDelegate(this, &UIBuffs::OnReborn));
    msg.RemoveObserver(MsgType::RebornChange, EventListenerDelegate(this, &UIBuffs::OnRebornChange));
}

void UIBuffs::Update() {
    if (!current) return;
    const float now = engine::Time::time();
    if (deadTime < now) {
        Close();
        return;
    }
    // With life 300 and 75 s left the fill is 0.25; at deadTime itself it is 0, and the offer
    // closes on the first later frame.
    if (engine::Image* fill = iconTime.get()) fill->SetFillAmount((deadTime - now) / life);
    if (ADButton* b = buttton.get()) {
        const bool ready = AD::Instance()->CanVideoAd(AD::video_Home_Buff);
        if (b->interactable() != ready) b->SetInteractable(ready);
    }
}

// ---- the attribute list --------------------------------------------------------------------------------

void UIBuffs::OnRebornChange(MsgType, const MsgArgs&) {
    Attributs();
}

void UIBuffs::Attributs() {
    engine::Transform* list = attributs.get();
    if (!list || list->childCount() == 0) return;
    const PlayerData& pd = PlayerData::Instance();
    for (int id : pd.GetRebornBuffList({})) {
        const RebornConfig* row = RebornRow(id);
        if (!row) continue;
        const float value = AttributePercent(*row, pd.GetRebornLevel(id));
        engine::GameObject* entry = nullptr;
        // Entry i of atts belongs to child i + 1, since child 0 is the template: with atts {7, 3},
        // id 3 uses child 2. This holds only while copies are appended in the order of atts and no
        // child is removed or reordered.
        const auto at = std::find(atts.begin(), atts.end(), id);
        if (at != atts.end()) {
            const int child = static_cast<int>(at - atts.begin()) + 1;
            if (child < list->childCount()) entry = list->GetChild(child)->gameObject();
        } else {
            entry = engine::Instantiate(*list->GetChild(0)->gameObject(), list, false);
            entry->SetActive(true);
            atts.push_back(id);
        }
        if (!entry) continue;
        if (auto* image = entry->GetComponentInChildren<engine::Image>(true))
            image->sprite = engine::Resources::Load<engine::Sprite>(row->icon);
        if (auto* text = entry->GetComponentInChildren<engine::Text>(true))
            text->text = FormatText("{0}%", value);
    }
}

// ---- the offer -----------------------------------------------------------------------------------------

void UIBuffs::OnTriggle(MsgType, const MsgArgs& args) {
    if (current) return;
    const float now = engine::Time::time();
    if (!(now > lastTime + intervalTime)) return;
    // A message without arguments gives 0 and ends in the warning below; a rejected number leaves
    // lastTime alone, so it costs no interval.
    const int k = args.empty() ? 0 : args.at(0).AsInt();
    if (k < 1 || k > static_cast<int>(buffList.size())) {
        Vessmark::Log::Waring("UIBuffs: no offer " + std::to_string(k));
        return;
    }
    lastTime = now;
    const PlayerData& pd = PlayerData::Instance();
    Analytics::RewardOpportunityEvent(kScene, true, pd.GetPlayerLevel(), pd.GetHistoryHighestUnlockLevel());
    if (!AD::Instance()->CanVideoAd(AD::video_Home_Buff)) return;
    // Points into buffList, as captured_ does later, so the list must not be resized or reassigned
    // while an offer is open or a video is pending.
    current = &buffList[static_cast<size_t>(k - 1)];
    const ItemConfig* item = GameDataHelp::Instance().GetItemConfig(current->itemID);
    if (engine::Text* t = tip.get()) t->text = item ? item->tips : std::string();
    if (engine::Image* i = icon.get())
        i->sprite = item ? engine::Resources::Load<engine::Sprite>(item->icon) : nullptr;
    deadTime = now + life;
    if (engine::GameObject* node = buffNode.get()) node->SetActive(true);
}

void UIBuffs::OnReborn(MsgType, const MsgArgs&) {
    if (current) Close();
}

// Leaves captured_ alone for a video still running, and lastTime too, so the interval counts from
// the opening: with life 300 and intervalTime 100, a new offer can follow a timed-out one at once.
void UIBuffs::Close() {
    current = nullptr;
    if (engine::GameObject* node = buffNode.get()) node->SetActive(false);
}

void UIBuffs::OnADComplate(bool watched) {
    // Cleared before use, so one click pays at most once; an unwatched result drops the capture
    // too.
    const Info* offer = captured_;
    captured_ = nullptr;
    if (watched) {
        if (offer) {
            const ItemConfig* item = GameDataHelp::Instance().GetItemConfig(offer->itemID);
            if (item) PlaySkill(item->value);
        }
        Close();
        Report(&Analytics::RewardAdCompleteEvent);
    }
    const PlayerData& pd = PlayerData::Instance();
    Analytics::RewardBtnClickEvent(kScene, true, pd.GetPlayerLevel(), pd.GetHistoryHighestUnlockLevel());
}

// Example: skillHurt 0.5, stage 3 and atk 5 give 1.5 x 45 = 67.5, so 68. The limits are tested
// before the cast because converting a float outside the int range is undefined.
int UIBuffs::SkillDamage(float skillHurt, int stage, int atk) {
    const int64_t product = static_cast<int64_t>(stage) * stage * atk;
    const float damage = (skillHurt + 1) * static_cast<float>(product);
    // 2^31 is the first float past the largest int.
    if (damage >= 2147483648.0f) return INT_MAX;
    if (damage <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(std::ceil(damage));
}

void UIBuffs::PlaySkill(int skillId) {
    if (skillId <= 0) return;
    const GameDataHelp& data = GameDataHelp::Instance();
    if (skillId > static_cast<int>(data.Config().skillConfig.size())) {
        Vessmark::Log::Waring("UIBuffs: no skill " + std::to_string(skillId));
        return;
    }
    const SkillConfig* row = data.GetSkillConfig(skillId);
    if (!row) return;
    BuffSkill* skill = SkillManager::Instance()->CreateBuffSkill(skillId);
    if (!skill) return;
    // Arms the skill before Play, with the current checkpoint as the stage.
    skill->ModifyAtk(SkillDamage(MagicProperty::SkillHurt, PlayerData::Instance().GetCheckpoint(), row->atk));
    skill->Play();
    MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::UseSkill)});
}

void UIBuffs::Test() {
    MsgCenter::Instance().SendMsg(MsgType::BuffEvent, {MsgArg(1)});
}

}  // namespace game
