// One row of the hero picker: the hero's portrait, stars, quality frame and class badge, and the deploy
// button.
//
// Init (hero id, panel, type, quality): badge type1 for a warrior, else type2; frame quality - 1 alone.
// Refresh (slot type, slot): portrait at the hero's star, its stars; then, first match: another class than
// the slot's "职业不符", not clickable, choose_kuang shown; standing on any slot "已上阵", likewise;
// else "上阵", clickable, choose_kuang hidden. OnChoose: the use list takes the hero on the slot, then
// `ChooseHero` [hero id, slot].
#pragma once

#include <vector>

#include "data/tables/config_records.h"
#include "engine/core/component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class HeroChoosePanel;

class HeroChooseItem : public engine::Component {
public:
    static constexpr const char* kWrongType = "职业不符";
    static constexpr const char* kInUse = "已上阵";
    static constexpr const char* kChoose = "上阵";

    int hero_id = 0;
    int pos_id = 0;
    engine::Handle<HeroChoosePanel> hero_choose_panel;
    HeroType type = HeroType::Warrior;

    engine::Handle<engine::Image> icon;
    std::vector<engine::Handle<engine::GameObject>> stars;
    std::vector<engine::Handle<engine::GameObject>> qualitys;
    engine::Handle<engine::GameObject> type1;
    engine::Handle<engine::GameObject> type2;
    engine::Handle<engine::Button> btn;
    engine::Handle<engine::Text> btn_text;
    engine::Handle<engine::GameObject> choose_kuang;

    int HeroID() const { return hero_id; }
    void Init(int heroId, HeroChoosePanel* panel, HeroType heroType, int quality);
    void Refresh(HeroType slotType, int slot);
    void OnChoose();
};

}  // namespace game
