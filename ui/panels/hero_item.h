// One hero card of the hero collection: portrait (gray while locked), quality frame, class badge, stars,
// fragment progress, the unlock offer once the unlock fragments are complete, and, while the hero is dead,
// the revive countdown with the diamond revive button. Card objects are named "hero_<id>".
//
// Init (id, panel): the record and row; a hero without a roster record hides its card (the roster's error
// line is the one line). Refresh: the revive view for a dead hero (price CeilToInt(level x 0.1, single
// precision) + star x 5, clickable with the diamonds), else the information view; the portrait at the
// star; locked: the unlock fragments against HeroConfig.itemNum, the gray material and lockMask, and at a
// full fill unlock_mask and unlock_eff shown and info_btn hidden; unlocked: the star fragments against the
// star row's itemNum; the stars; "最高星级" at star 5. A fill with a need of 0 reads 1.
// CheckDiamond (diamonds): a dead hero's revive button clickable with them. CheckHotDot (gold): the red dot
// of an unlocked hero that can buy its next level (below the star's limit, with a growth row to price it)
// or its next star (fragments); a locked hero shows none.
// The countdown runs from the shown revive view, not from IsDead, so a frame that passes the revive second
// (a pause, a hitch) still revives the card: each new wall-clock second redraws "复活时间：{0}S" with
// max(0, revive time - now), and 0 runs RevivalHero.
// OnRevival pays the price and sends DiamondChange (the other displays follow the spend). OnUpStar (bound
// to no button of our card: the detail panel is the way to a star) toasts "最大等级" at star 5 and
// "升星碎片不足" when short, and changes nothing then.
#pragma once

#include "data/roster/hero_data.h"
#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class HeroPanel;

class HeroItem : public engine::Component {
public:
    static constexpr const char* kUnlockShort = "解锁碎片不足";
    static constexpr const char* kStarShort = "升星碎片不足";
    static constexpr const char* kTopStar = "最大等级";
    static constexpr const char* kTopStarText = "最高星级";
    static constexpr const char* kReviveText = "复活时间：{0}S";
    static constexpr const char* kInfoPanel = "HeroInfoPanel";

    // ---- template references
    engine::Handle<engine::Image> icon;
    std::vector<engine::Handle<engine::GameObject>> stars;
    std::vector<engine::Handle<engine::GameObject>> colors;
    engine::Handle<engine::Text> item_name;
    engine::Handle<engine::Text> collect_num;
    engine::Handle<engine::Image> slider;
    engine::Handle<engine::GameObject> type1;
    engine::Handle<engine::GameObject> type2;
    engine::Handle<engine::GameObject> unlock_mask;
    engine::Handle<engine::GameObject> unlock_eff;
    engine::Handle<engine::GameObject> info_btn;
    engine::Handle<engine::GameObject> lockMask;
    engine::Handle<engine::Material> grayMat;
    engine::Handle<engine::GameObject> infoNode;
    engine::Handle<engine::GameObject> revivalNode;
    engine::Handle<engine::Text> revivalTime;
    engine::Handle<engine::Text> revivalDiamond;
    engine::Handle<engine::Button> revivalBtn;
    engine::Handle<engine::GameObject> redDot;

    // ---- state
    int collect_max = 0;
    int star_debris = 0;
    int unlock_debris = 0;
    const HeroConfig* hc = nullptr;
    engine::Handle<HeroPanel> heroPanel;
    int lastTime = 0;
    int revivalCoast = 0;

    int Hero_id() const { return hero_id_; }
    int Quality() const { return quality_; }
    // The roster record (null when the hero has none).
    HeroData* h() const;
    bool is_unlock() const;
    int star() const;

    void Init(int heroId, HeroPanel* panel);
    void Refresh();
    void CheckDiamond(int diamond);
    void CheckHotDot(double gold);
    int GetRevivalCoast() const;
    // The price for a level and star, in the game's single precision.
    static int RevivalCoastOf(int level, int star);

    void OnHeroInfo();
    void OnUnlock();
    void OnRevival();
    void RevivalHero();
    void OnUpStar();

protected:
    void Update() override;

private:
    int hero_id_ = 0;
    int quality_ = 0;
};

}  // namespace game
