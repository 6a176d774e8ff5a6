// The hero detail (layer 5, mask, reused; from a card's information button): the hero's model, stats and
// next-level gains, level-up (a held button repeats), star-up and unlock.
//
// OnShow ({int hero id, HeroItem card}): a missing or malformed argument, or a card that is gone, is one
// warning line and the panel hides. InitData: the model of uiRes[star - 1], made once per path under
// hero_show_parent and kept for the panel's life; every other cached model hidden (the end-of-run "hide
// all except" skips OnClose, so the last one shown may still be up). Refresh as the hero stands (locked;
// below the star's level limit; at the limit below star 5; star 5 at its last level); `speed` is the
// skill's cd in the general float form ("1.5", "2"). up_star_btn's one click action is set here in code
// (OnUpStar for an unlocked hero below star 5, OnUnlock for a locked one, none at star 5).
// OnUp: below the limit, the growth row's gold paid, UpHero, Refresh, the card's Refresh, GoldChange;
// short: "金币不足"; at the limit: "最大等级" at star 5, else "升星以获得更高等级". A level past the growth
// rows offers no purchase. OnUpStar: "最大等级" at star 5, "升星碎片不足" short of fragments, "魔晶不足！"
// short of diamonds (nothing changes); else the diamonds paid, UpStar, Refresh, the card's Refresh and
// DiamondChange. Each frame: a held up_btn (active, enabled and interactable, each tested) runs OnUp once
// lastTime + interval has passed on the game clock; while star_obj shows, up_star_btn is clickable exactly
// with the star's diamonds; a star-up offer (star_up_obj) is clickable only with them. At star 5 and its last
// level max_level_text is hidden too (a reused panel may still show the hint of the last limit).
#pragma once

#include <any>
#include <map>
#include <string>
#include <vector>

#include "data/roster/hero_data.h"
#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/base_ui.h"
#include "ui/panels/hero_item.h"

namespace game {

class HeroPanel;

class HeroInfoPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kGoldShort = "金币不足";
    static constexpr const char* kTopLevel = "最大等级";
    static constexpr const char* kStarForLevel = "升星以获得更高等级";
    static constexpr const char* kDiamondShort = "魔晶不足！";
    static constexpr const char* kMaxStar = "最大星级";
    static constexpr const char* kStarUp = "升阶";
    static constexpr const char* kUnlock = "解锁";
    static constexpr const char* kTopLevelText = "最高等级";

    // ---- template references
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::GameObject> profession1;
    engine::Handle<engine::GameObject> profession2;
    engine::Handle<engine::Text> name;
    engine::Handle<engine::Text> skill_info;
    engine::Handle<engine::Text> left_lv;
    engine::Handle<engine::Text> right_lv;
    engine::Handle<engine::Text> hp;
    engine::Handle<engine::Text> hp_up;
    engine::Handle<engine::Text> attack;
    engine::Handle<engine::Text> attack_up;
    engine::Handle<engine::Text> speed;
    engine::Handle<engine::Text> speed_up;
    engine::Handle<engine::Text> up_cost;
    engine::Handle<engine::Text> lup_cost;
    engine::Handle<engine::Slider> lv_slider;
    engine::Handle<engine::GameObject> lv_slider_img;
    engine::Handle<engine::Image> star_slider;
    std::vector<engine::Handle<engine::GameObject>> stars;
    engine::Handle<engine::GameObject> lv_obj;
    engine::Handle<engine::GameObject> lock_tip;
    engine::Handle<engine::GameObject> max_level_text;
    engine::Handle<engine::GameObject> star_up_obj;
    engine::Handle<engine::GameObject> star_obj;
    engine::Handle<engine::Button> up_btn;
    engine::Handle<engine::Button> up_star_btn;
    engine::Handle<engine::Text> up_star_text;
    engine::Handle<engine::Text> star_diamod;
    engine::Handle<engine::Transform> hero_show_parent;

    // ---- state
    int hero_id = 0;
    engine::Handle<HeroItem> item;
    const HeroConfig* hc = nullptr;
    int collect_max = 0;
    int star_debris = 0;
    int unlock_debris = 0;
    int costDiamod = 0;
    float interval = 0.3f;
    float lastTime = 0;
    bool isDown = false;
    std::vector<std::string> hero_model_name;
    std::map<std::string, engine::Handle<engine::GameObject>> hero_model_map;
    std::string path;
    engine::Handle<HeroPanel> heroPanel;

    HeroData* h() const;

    void OnShow(const std::any& arg) override;
    void InitData();
    void Refresh();
    void OnUp();
    void OnUpLevelBtnDown();
    void OnUpLevelBtnUp();
    void OnUpStar();
    void OnUnlock();
    void OnClose();
    // The per-frame rules (what Update runs).
    void Tick();

protected:
    void Update() override;
};

}  // namespace game
