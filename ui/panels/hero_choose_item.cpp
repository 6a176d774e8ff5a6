/*
 * Fills one row of the picker and turns a press into a stored deployment. Init sets what depends
 * on the hero alone, Refresh what depends on the slot and the use list. Refresh looks up the
 * hero_id from Init, and OnChoose uses the slot from the last Refresh, so the calls must come in
 * that order.
 */
#include "ui/panels/hero_choose_item.h"

#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "foundation/messaging/msg_center.h"
#include "ui/panels/castle_item.h"
#include "ui/panels/hero_choose_panel.h"
#include "ui/panels/hero_rows.h"

namespace game {

ENGINE_REGISTRATION(HeroChooseItem) {
    engine::TypeRegistry::Get()
        .Component<HeroChooseItem>("HeroChooseItem")
        .Field("hero_id", &HeroChooseItem::hero_id)
        .Field("pos_id", &HeroChooseItem::pos_id)
        .Field("icon", &HeroChooseItem::icon)
        .Field("stars", &HeroChooseItem::stars)
        .Field("qualitys", &HeroChooseItem::qualitys)
        .Field("type1", &HeroChooseItem::type1)
        .Field("type2", &HeroChooseItem::type2)
        .Field("btn", &HeroChooseItem::btn)
        .Field("btn_text", &HeroChooseItem::btn_text)
        .Field("choose_kuang", &HeroChooseItem::choose_kuang)
        .Method("OnChoose", 0, [](HeroChooseItem& c, const std::vector<std::string>&) { c.OnChoose(); });
}

// Both badges are written each time because a pooled row may still show its last hero's. Quality
// counts from 1, so quality 3 shows qualitys[2].
void HeroChooseItem::Init(int heroId, HeroChoosePanel* panel, HeroType heroType, int quality) {
    hero_id = heroId;
    hero_choose_panel = panel;
    type = heroType;
    SetShown(type1, heroType == HeroType::Warrior);
    SetShown(type2, heroType != HeroType::Warrior);
    ShowOnly(qualitys, quality - 1);
}

void HeroChooseItem::Refresh(HeroType slotType, int slot) {
    pos_id = slot;
    const HeroData* h = HeroDataManager::Instance().GetHero(hero_id);
    const HeroConfig* hc = GameDataHelp::Instance().GetHeroConfig(hero_id);
    if (h && hc) {
        const HeroRows rows = HeroRowsOf(*hc, *h);
        // starIndex counts from 1: at 2 the portrait is path 1 and the first two stars show.
        if (engine::Image* img = icon.get()) img->sprite = PanelSprite(PathAt(hc->icon, rows.starIndex - 1));
        ShowFirst(stars, rows.starIndex);
    }
    const char* label = kChoose;
    if (hc && hc->type != slotType) {
        label = kWrongType;
    } else if (PlayerData::Instance().IsHeroUse(hero_id)) {
        label = kInUse;
    }
    // This compares pointers, not text. It holds because label is only ever assigned from these
    // constants.
    const bool open = label == kChoose;
    SetText(btn_text, label);
    if (engine::Button* b = btn.get()) b->SetInteractable(open);
    SetShown(choose_kuang, !open);
}

void HeroChooseItem::OnChoose() {
    // Stored before sending, so listeners find the hero on the slot. The picker hides on this
    // message and its OnHide recycles the row, so the send stays last.
    PlayerData::Instance().SaveHeroUseList(pos_id, hero_id);
    MsgCenter::Instance().SendMsg(MsgType::ChooseHero, {hero_id, pos_id});
}

}  // namespace game
