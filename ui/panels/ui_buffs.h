// The display's attribute list and its timed buff offer (a component of the head-up display).
//
// Attribute list (Attributs, at enable and on RebornChange): for each owned id with a RebornConfig row, in
// list order, a row of `attributs` (a copy of its child 0, the template, made once per id) shows the
// row's picture (its first image) and "{0}%" with the level's value in percent (7 -> "0.7%").
// Offer (OnTriggle, BuffEvent [k]): nothing while one is open; nothing unless now > lastTime +
// intervalTime; then lastTime = now and "reward_opportunity", so a trigger without a ready video still
// starts a new interval; with "video_Home_Buff" ready, entry k - 1 of buffList opens for `life` seconds
// (its item's tips and picture). k outside 1 .. buffList size is ignored with one warning.
// Each frame while open: past deadTime it closes; else the radial fill shows the life left and the button
// is clickable exactly while the video is ready. Reborn closes it, as does a watched video.
// The video: the offer is captured at the click, so a result after the offer closed casts the captured
// skill once (none captured: nothing); a watched result casts, closes and reports "reward_ad_complete";
// every result reports "reward_btn_click".
// PlaySkill(id): nothing for id <= 0 or an id without a skill row; else a buff skill whose damage is
// ceil((SkillHurt + 1) x stage² x atk) in single precision, stage² x atk taken in 64 bits and the damage
// clamped to the largest int; Play; TaskEvent [UseSkill].
#pragma once

#include <vector>

#include "engine/ui/graphic.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad_button.h"

namespace game {

class UIBuffs : public engine::Component {
public:
    static constexpr const char* kScene = "UIBuffs";

    struct Info {
        int itemID = 0;
    };

    // ---- settings
    float life = 300;
    float intervalTime = 100;
    std::vector<Info> buffList;

    // ---- state
    float lastTime = 0;
    const Info* current = nullptr;
    float deadTime = 0;
    std::vector<int> atts;

    // ---- template references
    engine::Handle<engine::GameObject> buffNode;
    engine::Handle<ADButton> buttton;
    engine::Handle<engine::Image> iconTime;
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> tip;
    engine::Handle<engine::Transform> attributs;

    void OnTriggle(MsgType type, const MsgArgs& args);
    void OnReborn(MsgType type, const MsgArgs& args);
    void OnRebornChange(MsgType type, const MsgArgs& args);
    void Attributs();
    void Close();
    void OnADComplate(bool watched);
    // The damage the skill is armed with (before ModifyAtk).
    static int SkillDamage(float skillHurt, int stage, int atk);
    void PlaySkill(int skillId);
    // Sends BuffEvent [1]; nothing calls it.
    void Test();

    bool IsOpen() const { return current != nullptr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // The offer the video click saw.
    const Info* captured_ = nullptr;
};

}  // namespace game
