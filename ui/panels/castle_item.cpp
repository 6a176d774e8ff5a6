/*
 * Draws one hero slot of the castle and turns its buttons into requests. CastlePanel calls Init
 * once for each copy and then Refresh with a state and hero whenever it redraws. The item changes
 * no saved data: OnChooseHero opens the picker and OnUnload sends a message that CastlePanel acts
 * on, after which a new Refresh brings the result back. The small helpers at the top skip empty
 * handles, and CastlePanel uses some of them too.
 */
#include "ui/panels/castle_item.h"

#include <any>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/hero_rows.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(CastleItem) {
    engine::TypeRegistry::Get()
        .Component<CastleItem>("CastleItem")
        .Field("pos_id", &CastleItem::pos_id)
        .Field("hero_id", &CastleItem::hero_id)
        .Field("unlock", &CastleItem::unlock)
        .Field("use", &CastleItem::use)
        .Field("locking", &CastleItem::locking)
        .Field("lock_text", &CastleItem::lock_text)
        .Field("hero_unlock_count", &CastleItem::hero_unlock_count)
        .Field("hero_all_count", &CastleItem::hero_all_count)
        .Field("lv", &CastleItem::lv)
        .Field("hero_name", &CastleItem::hero_name)
        .Field("hp", &CastleItem::hp)
        .Field("attack", &CastleItem::attack)
        .Field("icon", &CastleItem::icon)
        .Field("stars", &CastleItem::stars)
        .Field("qualitys", &CastleItem::qualitys)
        .Method("OnChooseHero", 0, [](CastleItem& c, const std::vector<std::string>&) { c.OnChooseHero(); })
        .Method("OnUnload", 0, [](CastleItem& c, const std::vector<std::string>&) { c.OnUnload(); });
}

void ShowFirst(const std::vector<engine::Handle<engine::GameObject>>& objects, int count) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // A count of 3 shows indexes 0 to 2; 0 or less hides all and a count past the end shows
        // all. The cast to int matters, since a negative count compared as unsigned would show
        // everything.
        if (engine::GameObject* o = objects[i].get()) o->SetActive(static_cast<int>(i) < count);
    }
}

void ShowOnly(const std::vector<engine::Handle<engine::GameObject>>& objects, int index) {
    for (size_t i = 0; i < objects.size(); ++i) {
        // An index outside the list, such as -1, matches nothing and hides every object.
        if (engine::GameObject* o = objects[i].get()) o->SetActive(static_cast<int>(i) == index);
    }
}

void SetText(const engine::Handle<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.get()) t->text = std::move(value);
}

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

// The slot number counts from 0, while the table ids CastlePanel reads count from 1. It has to be
// set before either button is used, because both send it on.
void CastleItem::Init(int pos, HeroType type, int unlockLevel) {
    pos_id = pos;
    hero_type = type;
    SetText(lock_text, FormatText(kLockText, unlockLevel));
}

void CastleItem::Refresh(HeroPosChooseType s, int heroId) {
    state_ = s;
    SetShown(locking, s == HeroPosChooseType::Lock);
    SetShown(use, s == HeroPosChooseType::Use);
    SetShown(unlock, s == HeroPosChooseType::Unlock);
    HeroDataManager& roster = HeroDataManager::Instance();
    // Stored only for a slot in use, because OnUnload later sends this id. In the other states the
    // old value stays.
    if (s == HeroPosChooseType::Use) hero_id = heroId;
    if (s == HeroPosChooseType::Unlock) {
        SetText(hero_unlock_count, FormatText("{0}", roster.GetHeroUnlockCount()));
        SetText(hero_all_count, FormatText("/{0}", static_cast<int>(roster.LoadHeroList().size())));
    }
    // CastlePanel passes 0 for locked and empty slots. The detail fields then keep their last
    // contents, as only the three state objects have been switched.
    if (heroId == 0) return;
    const HeroData* h = roster.GetHero(heroId);
    const HeroConfig* hc = GameDataHelp::Instance().GetHeroConfig(heroId);
    if (!h || !hc) return;
    const HeroRows rows = HeroRowsOf(*hc, *h);
    // starIndex counts from 1: a value of 3 takes the portrait path at index 2 and lights the
    // first three stars below.
    if (engine::Image* img = icon.get()) img->sprite = PanelSprite(PathAt(hc->icon, rows.starIndex - 1));
    SetText(lv, FormatText("LV.{0}", h->hero_level));
    SetText(hero_name, hc->name);
    const GameDataHelp& data = GameDataHelp::Instance();
    // Hit points and attack use the level and star that HeroRowsOf returns, while the "LV." label
    // shows the level stored in the roster record.
    SetText(hp, std::to_string(data.GetHeroHp(heroId, rows.level, rows.starIndex)));
    SetText(attack, std::to_string(data.GetHeroAtk(heroId, rows.level, rows.starIndex)));
    ShowFirst(stars, rows.starIndex);
    // Quality 1 shows frame 0; a quality of 0 gives index -1 and hides all frames.
    ShowOnly(qualitys, hc->quality - 1);
}

void CastleItem::OnChooseHero() {
    // The picker would have no hero to offer, so a short notice takes its place.
    if (HeroDataManager::Instance().GetHeroUnlockCount() == 0) {
        Vessmark::Toast::Show(kNoHero);
        return;
    }
    // The picker gets an int and a HeroType in this order. std::any_cast needs the exact type, so
    // changing either one here means changing the reader as well.
    Panels::Show(kHeroChoosePanel, 4, true, true, std::any(std::vector<std::any>{pos_id, hero_type}));
}

void CastleItem::OnUnload() {
    // The order is hero, then slot; CastlePanel::UnLoadHero reads the slot from index 1.
    MsgCenter::Instance().SendMsg(MsgType::UnLoadHero, {hero_id, pos_id});
}

}  // namespace game
