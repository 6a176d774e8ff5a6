/*
 * Drives one hero's card from the roster record and config row that Init ties it to. Refresh picks
 * the revive or the information view and caches the fragment counts, the need and the revive
 * price, which the click handlers and CheckDiamond use later. Init has to come first, because
 * Refresh does nothing while the config row is null. HeroPanel calls CheckDiamond and CheckHotDot
 * when currency changes, while Update runs the revive countdown by itself.
 */
#include "ui/panels/hero_item.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/registry.h"
#include "foundation/framework/toast.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/text_format.h"
#include "foundation/utility/util.h"
#include "ui/panels/castle_item.h"
#include "ui/panels/hero_panel.h"
#include "ui/panels/hero_rows.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(HeroItem) {
    engine::TypeRegistry::Get()
        .Component<HeroItem>("HeroItem")
        .Field("icon", &HeroItem::icon)
        .Field("stars", &HeroItem::stars)
        .Field("colors", &HeroItem::colors)
        .Field("item_name", &HeroItem::item_name)
        .Field("collect_num", &HeroItem::collect_num)
        .Field("slider", &HeroItem::slider)
        .Field("type1", &HeroItem::type1)
        .Field("type2", &HeroItem::type2)
        .Field("unlock_mask", &HeroItem::unlock_mask)
        .Field("unlock_eff", &HeroItem::unlock_eff)
        .Field("info_btn", &HeroItem::info_btn)
        .Field("lockMask", &HeroItem::lockMask)
        .Field("grayMat", &HeroItem::grayMat)
        .Field("infoNode", &HeroItem::infoNode)
        .Field("revivalNode", &HeroItem::revivalNode)
        .Field("revivalTime", &HeroItem::revivalTime)
        .Field("revivalDiamond", &HeroItem::revivalDiamond)
        .Field("revivalBtn", &HeroItem::revivalBtn)
        .Field("redDot", &HeroItem::redDot)
        .Field("collect_max", &HeroItem::collect_max)
        .Field("star_debris", &HeroItem::star_debris)
        .Field("unlock_debris", &HeroItem::unlock_debris)
        .Field("lastTime", &HeroItem::lastTime)
        .Field("revivalCoast", &HeroItem::revivalCoast)
        .Method("OnHeroInfo", 0, [](HeroItem& c, const std::vector<std::string>&) { c.OnHeroInfo(); })
        .Method("OnUnlock", 0, [](HeroItem& c, const std::vector<std::string>&) { c.OnUnlock(); })
        .Method("OnRevival", 0, [](HeroItem& c, const std::vector<std::string>&) { c.OnRevival(); })
        .Method("OnUpStar", 0, [](HeroItem& c, const std::vector<std::string>&) { c.OnUpStar(); });
}

// Ids count from 1, so id 1 is list[0]. Before Init the id is 0 and the result is null, which the
// callers treat as no hero.
HeroData* HeroItem::h() const {
    auto& list = HeroDataManager::Instance().LoadHeroList();
    if (hero_id_ < 1 || hero_id_ > static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(hero_id_ - 1)];
}

// A missing record reads as locked here and as star 0 in star(), so HeroPanel can sort such a card
// without a null test of its own.
bool HeroItem::is_unlock() const {
    const HeroData* d = h();
    return d && d->is_unlock;
}

int HeroItem::star() const {
    const HeroData* d = h();
    return d ? d->star : 0;
}

void HeroItem::Init(int heroId, HeroPanel* panel) {
    hero_id_ = heroId;
    heroPanel = panel;
    hc = GameDataHelp::Instance().GetHeroConfig(heroId);
    // The roster's look-up names a missing record on the error log: the card's one line.
    if (!HeroDataManager::Instance().GetHero(heroId) || !hc) {
        // The card stays in its panel's list though hidden. Clearing hc makes Refresh and
        // CheckHotDot skip it even when the config row was found and only the roster record was
        // missing.
        gameObject()->SetActive(false);
        hc = nullptr;
        return;
    }
    quality_ = hc->quality;
    SetText(item_name, hc->name);
    // Quality counts from 1 and the frames from 0, so quality 3 shows frame 2.
    ShowOnly(colors, quality_ - 1);
    SetShown(type1, hc->type == HeroType::Warrior);
    SetShown(type2, hc->type != HeroType::Warrior);
}

int HeroItem::RevivalCoastOf(int level, int star) {
    const float part = static_cast<float>(level) * 0.1f;
    return static_cast<int>(std::ceil(part)) + star * 5;
}

int HeroItem::GetRevivalCoast() const {
    const HeroData* d = h();
    return d ? RevivalCoastOf(d->hero_level, d->star) : 0;
}

void HeroItem::Refresh() {
    const HeroData* d = h();
    if (!d || !hc) return;
    const HeroRows rows = HeroRowsOf(*hc, *d);
    const bool dead = d->IsDead();
    SetShown(revivalNode, dead);
    SetShown(infoNode, !dead);
    if (dead) {
        // This copy is what CheckDiamond compares and OnRevival charges, so the price shown and
        // the price paid are the same number.
        revivalCoast = GetRevivalCoast();
        SetText(revivalDiamond, std::to_string(revivalCoast));
        // Forgetting the last drawn second makes the next Update write the countdown at once
        // instead of leaving an older text up until the second changes.
        lastTime = 0;
        if (engine::Button* b = revivalBtn.get())
            b->SetInteractable(PlayerData::Instance().GetDiamond() >= revivalCoast);
    }
    engine::Image* portrait = icon.get();
    if (portrait) portrait->sprite = PanelSprite(PathAt(hc->icon, rows.starIndex - 1));
    if (d->is_unlock) {
        collect_max = rows.star ? rows.star->itemNum : 0;
        if (portrait) portrait->material = nullptr;
        SetShown(lockMask, false);
    } else {
        collect_max = hc->itemNum;
        // The unlocked branch clears the material again, so a card turns from gray to colour on
        // the first Refresh after its unlock.
        if (portrait) portrait->material = grayMat;
        SetShown(lockMask, true);
    }
    star_debris = d->star_debris;
    unlock_debris = d->unlock_debris;
    // The plain state is set first and reversed below only for a locked hero with complete
    // fragments, so an offer from an earlier Refresh cannot linger.
    SetShown(unlock_mask, false);
    SetShown(unlock_eff, false);
    SetShown(info_btn, true);
    const int count = d->is_unlock ? star_debris : unlock_debris;
    const float fill = FillOf(count, collect_max);
    SetText(collect_num, FormatText("{0} / {1}", count, collect_max));
    if (engine::Image* s = slider.get()) s->SetFillAmount(fill);
    if (!d->is_unlock && fill >= 1.f) {
        SetShown(unlock_mask, true);
        SetShown(unlock_eff, true);
        SetShown(info_btn, false);
    }
    ShowFirst(stars, rows.starIndex);
    // Has to follow the count written above, which it replaces at star 5.
    if (d->star >= 5) SetText(collect_num, kTopStarText);
}

// Relies on the price from the Refresh that followed the death; HeroPanel::OnHeroDead provides
// that one.
void HeroItem::CheckDiamond(int diamond) {
    const HeroData* d = h();
    if (!d || !d->IsDead()) return;
    if (engine::Button* b = revivalBtn.get()) b->SetInteractable(diamond >= revivalCoast);
}

void HeroItem::CheckHotDot(double gold) {
    const HeroData* d = h();
    if (!d || !hc) return;
    if (!d->is_unlock) {
        SetShown(redDot, false);
        return;
    }
    const HeroRows rows = HeroRowsOf(*hc, *d);
    const int limit = rows.star ? rows.star->levelLimit : 0;
    // The null test on the growth row precedes reading its gold, and a missing star row gives
    // limit 0, which rules the level out. At level 10 with limit 20 and a price of 500, 600 gold
    // lights the dot.
    const bool canLevel = rows.levelInRange && rows.growth && d->hero_level < limit &&
                          d->hero_level < GameDataHelp::Instance().GetHeroMaxLevel(hero_id_) &&
                          gold >= rows.growth->gold;
    const bool canStar = rows.starInRange && rows.star && d->star_debris >= rows.star->itemNum;
    SetShown(redDot, canLevel || canStar);
}

void HeroItem::Update() {
    engine::GameObject* view = revivalNode.get();
    if (!view || !view->activeSelf()) return;
    const int now = Util::CurrentTimeToSeconds();
    // Limits the work to once per second although Update runs each frame. With a revive time of
    // 1000, second 990 draws 10 and second 1000 draws 0 and revives.
    if (now == lastTime) return;
    const HeroData* d = h();
    const int remaining = d ? std::max(0, d->reviveTime - now) : 0;
    SetText(revivalTime, FormatText(kReviveText, remaining));
    // Stored before RevivalHero, whose Refresh may reset lastTime to 0; stored afterwards, it
    // would undo that reset.
    lastTime = now;
    if (remaining <= 0) RevivalHero();
}

void HeroItem::OnHeroInfo() {
    // HeroInfoPanel::OnShow expects exactly this pair, an int and then a HeroItem*, and hides
    // itself if the order or a type differs.
    Panels::Show(kInfoPanel, 5, true, true, std::any(std::vector<std::any>{hero_id_, this}));
}

void HeroItem::OnUnlock() {
    if (unlock_debris < collect_max) {
        Vessmark::Toast::Show(kUnlockShort);
        return;
    }
    HeroDataManager::Instance().UnLockHero(hero_id_);
    Refresh();
    SetShown(unlock_eff, false);
    // Updates the unlocked total and redraws the cards. Their order stays as it is until the panel
    // is next shown, since sorting happens in OnShow.
    if (HeroPanel* p = heroPanel.get()) p->Refresh();
}

void HeroItem::OnRevival() {
    PlayerData& pd = PlayerData::Instance();
    if (pd.GetDiamond() < revivalCoast) return;
    pd.AddDiamond(-revivalCoast);
    RevivalHero();
    // The display's counter and the other cards' revive buttons follow the spend.
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
}

// Shared by the paid revive and the finished countdown, so payment belongs in the caller.
void HeroItem::RevivalHero() {
    HeroDataManager::Instance().RevivalHero(hero_id_);
    Refresh();
}

void HeroItem::OnUpStar() {
    // Tested before the fragments, so a hero at the top star gets that message whatever its
    // fragment count.
    if (star() >= 5) {
        Vessmark::Toast::Show(kTopStar);
        return;
    }
    if (star_debris < collect_max) {
        Vessmark::Toast::Show(kStarShort);
        return;
    }
    HeroDataManager::Instance().UpStar(hero_id_);
    Refresh();
}

}  // namespace game
