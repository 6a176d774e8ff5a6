/*
 * Shows one hero in detail and carries out its level-up, star-up and unlock. OnShow validates the
 * argument and stores the hero, InitData picks portrait and model, and Refresh redraws the rest
 * from the roster. Refresh also caches the fragment counts, the fragment need and the diamond
 * price in members. OnUpStar, OnUnlock and Tick work from those copies, so a change to the hero
 * must be followed by Refresh before the next click. A purchase pays first, then changes the
 * roster, then redraws this panel and the card it was opened from.
 */
#include "ui/panels/hero_info_panel.h"

#include <algorithm>
#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/resources/prefab.h"
#include "foundation/framework/toast.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"
#include "foundation/utility/number_convert.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/castle_item.h"
#include "ui/panels/hero_panel.h"
#include "ui/panels/hero_rows.h"

namespace game {

// OnUpStar and OnUnlock are absent from the methods here because Refresh attaches them to
// up_star_btn itself. The lambdas drop the argument list, as the methods they call take none.
ENGINE_REGISTRATION(HeroInfoPanel) {
    auto reg = engine::TypeRegistry::Get().Component<HeroInfoPanel>("HeroInfoPanel").Base<Vessmark::BaseUI>();
    reg.Field("icon", &HeroInfoPanel::icon)
        .Field("profession1", &HeroInfoPanel::profession1)
        .Field("profession2", &HeroInfoPanel::profession2)
        .Field("name", &HeroInfoPanel::name)
        .Field("skill_info", &HeroInfoPanel::skill_info)
        .Field("left_lv", &HeroInfoPanel::left_lv)
        .Field("right_lv", &HeroInfoPanel::right_lv)
        .Field("hp", &HeroInfoPanel::hp)
        .Field("hp_up", &HeroInfoPanel::hp_up)
        .Field("attack", &HeroInfoPanel::attack)
        .Field("attack_up", &HeroInfoPanel::attack_up)
        .Field("speed", &HeroInfoPanel::speed)
        .Field("speed_up", &HeroInfoPanel::speed_up)
        .Field("up_cost", &HeroInfoPanel::up_cost)
        .Field("lup_cost", &HeroInfoPanel::lup_cost)
        .Field("lv_slider", &HeroInfoPanel::lv_slider)
        .Field("lv_slider_img", &HeroInfoPanel::lv_slider_img)
        .Field("star_slider", &HeroInfoPanel::star_slider)
        .Field("stars", &HeroInfoPanel::stars)
        .Field("lv_obj", &HeroInfoPanel::lv_obj)
        .Field("lock_tip", &HeroInfoPanel::lock_tip)
        .Field("max_level_text", &HeroInfoPanel::max_level_text)
        .Field("star_up_obj", &HeroInfoPanel::star_up_obj)
        .Field("star_obj", &HeroInfoPanel::star_obj)
        .Field("up_btn", &HeroInfoPanel::up_btn)
        .Field("up_star_btn", &HeroInfoPanel::up_star_btn)
        .Field("up_star_text", &HeroInfoPanel::up_star_text)
        .Field("star_diamod", &HeroInfoPanel::star_diamod)
        .Field("hero_show_parent", &HeroInfoPanel::hero_show_parent)
        .Field("hero_id", &HeroInfoPanel::hero_id)
        .Field("costDiamod", &HeroInfoPanel::costDiamod)
        .Field("interval", &HeroInfoPanel::interval)
        .Field("lastTime", &HeroInfoPanel::lastTime)
        .Field("isDown", &HeroInfoPanel::isDown)
        .Method("OnUp", 0, [](HeroInfoPanel& p, const std::vector<std::string>&) { p.OnUp(); })
        .Method("OnUpLevelBtnDown", 0,
                [](HeroInfoPanel& p, const std::vector<std::string>&) { p.OnUpLevelBtnDown(); })
        .Method("OnUpLevelBtnUp", 0,
                [](HeroInfoPanel& p, const std::vector<std::string>&) { p.OnUpLevelBtnUp(); })
        .Method("OnClose", 0, [](HeroInfoPanel& p, const std::vector<std::string>&) { p.OnClose(); });
}

// Hero ids start at 1 and the list at 0, so id 3 reads list[2]. Id 0, the value before a first
// show, and ids past the end give null, which callers must test. The pointer leads into the
// manager's own list, so fetch it anew in each handler rather than storing it.
HeroData* HeroInfoPanel::h() const {
    auto& list = HeroDataManager::Instance().LoadHeroList();
    if (hero_id < 1 || hero_id > static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<size_t>(hero_id - 1)];
}

void HeroInfoPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // The pointer form of any_cast gives null on a mismatch where the value form would throw, so a
    // malformed argument reaches the warning below. The types must match exactly: a const
    // HeroItem* in the second slot would fail the cast.
    const auto* pair = std::any_cast<std::vector<std::any>>(&arg);
    const int* id = pair && pair->size() >= 2 ? std::any_cast<int>(&(*pair)[0]) : nullptr;
    HeroItem* const* card = pair && pair->size() >= 2 ? std::any_cast<HeroItem*>(&(*pair)[1]) : nullptr;
    engine::Handle<HeroItem> live = card ? engine::Handle<HeroItem>(*card) : engine::Handle<HeroItem>();
    hc = id ? GameDataHelp::Instance().GetHeroConfig(*id) : nullptr;
    // card is the address of the slot, not the card itself, so it says only that the slot has the
    // right type; live.get() tests the card it holds.
    if (!id || !card || !live.get() || !hc) {
        engine::Debug::LogWarning("HeroInfoPanel needs {hero id, its card}; nothing to show");
        Hide();
        return;
    }
    hero_id = *id;
    item = live;
    // The panel is reused and may have been hidden while the level button was held. Without this
    // reset Tick could go on buying levels for the newly shown hero.
    isDown = false;
    InitData();
    Refresh();
    if (!heroPanel.get()) heroPanel = Vessmark::UIManager::Instance()->FindUI<HeroPanel>();
}

// Sets what does not follow the hero's level: portrait, class badge and model. Without a config
// row or roster record it returns early and leaves the model cache as it was.
void HeroInfoPanel::InitData() {
    hc = GameDataHelp::Instance().GetHeroConfig(hero_id);
    const HeroData* d = h();
    if (!hc || !d) return;
    if (engine::Image* img = icon.get()) img->sprite = PanelSprite(PathAt(hc->icon, 0));
    SetShown(profession1, hc->type == HeroType::Warrior);
    SetShown(profession2, hc->type != HeroType::Warrior);
    // Stars count from 1 and the paths from 0: star 3 reads entry 2. The clamp keeps a star of 0
    // on entry 0 and anything above 5 on entry 4.
    path = PathAt(hc->uiRes, std::clamp(d->star, 1, 5) - 1);
    if (!path.empty() &&
        std::find(hero_model_name.begin(), hero_model_name.end(), path) == hero_model_name.end()) {
        // The path is noted before the load is tried, so a failed load leaves a null handle in the
        // map and is neither retried nor logged again on later shows.
        hero_model_name.push_back(path);
        engine::GameObject* model = nullptr;
        if (const auto* prefab = engine::Resources::Load<engine::Prefab>(path)) {
            model = engine::Instantiate(*prefab, hero_show_parent.get());
        } else {
            engine::Debug::LogError("模型不存在:" + path);
        }
        hero_model_map[path] = model;
    }
    // An empty path is never a key of the map, so a hero without a model path hides all the cached
    // models instead of keeping the previous hero's on screen.
    for (const auto& [p, handle] : hero_model_map) {
        if (engine::GameObject* m = handle.get()) m->SetActive(p == path);
    }
}

// Writes the shared figures first, then branches on locked, star 5 and lower stars. The branches
// override button states set before them, so the order of the writes matters.
void HeroInfoPanel::Refresh() {
    const HeroData* d = h();
    if (!d || !hc) return;
    const GameDataHelp& data = GameDataHelp::Instance();
    const HeroRows rows = HeroRowsOf(*hc, *d);
    const int lv = rows.level;
    // Without a star row the limit falls back to the current level, which makes the hero read as
    // standing at its limit further down.
    const int limit = rows.star ? rows.star->levelLimit : lv;
    const int maxLevel = data.GetHeroMaxLevel(hero_id);
    // This price and the fragment counts below stay in members because the click handlers and Tick
    // run later and compare against them.
    costDiamod = rows.star ? rows.star->diamod : 0;
    star_debris = d->star_debris;
    unlock_debris = d->unlock_debris;
    SetShown(lv_slider_img, lv != 1);

    SetText(name, hc->name);
    SetText(skill_info, hc->info);
    SetText(left_lv, FormatText("LV.{0}", lv));
    SetText(right_lv, FormatText("LV.{0}", limit));
    const int star = rows.starIndex;
    const int hpNow = data.GetHeroHp(hero_id, lv, star);
    const int atkNow = data.GetHeroAtk(hero_id, lv, star);
    SetText(hp, std::to_string(hpNow));
    SetText(attack, std::to_string(atkNow));
    const SkillConfig* skill = data.GetHeroSkillConfig(hero_id, lv, star);
    SetText(speed, skill ? FormatText("{0}", skill->cd) : std::string());
    if (engine::Slider* s = lv_slider.get()) s->SetValue(FillOf(lv, limit));
    // Gains are previewed only if a next level exists. Each is the difference of two table
    // figures: 120 hp now and 135 at the next level shows "+15".
    const bool nextRow = rows.levelInRange && lv < maxLevel;
    if (nextRow) {
        SetText(hp_up, FormatText("+{0}", data.GetHeroHp(hero_id, lv + 1, star) - hpNow));
        SetText(attack_up, FormatText("+{0}", data.GetHeroAtk(hero_id, lv + 1, star) - atkNow));
        if (rows.growth) SetText(up_cost, NumberConvert::ConvertNumberToUnit(rows.growth->gold, 3));
    }

    engine::Button* starBtn = up_star_btn.get();
    // Refresh runs after every purchase and adds a listener again below. Without clearing first,
    // handlers would pile up and one tap would run the purchase several times.
    if (starBtn) starBtn->onClick.RemoveAllListeners();
    engine::Button* upBtn = up_btn.get();
    const double gold = PlayerData::Instance().GetGold2();
    const int diamonds = PlayerData::Instance().GetDiamond();
    if (d->is_unlock) {
        SetShown(lv_obj, true);
        if (upBtn) upBtn->gameObject()->SetActive(true);
        SetShown(lock_tip, false);
        collect_max = rows.star ? rows.star->itemNum : 0;
        // This is the general rule for the level button; the star 5 branch below can still switch
        // it off, and the branch for a hero at its star's limit hides it.
        if (upBtn) upBtn->SetInteractable(rows.growth && nextRow && gold >= rows.growth->gold);
        if (d->star >= 5) {
            if (starBtn) starBtn->gameObject()->SetActive(false);
            SetText(up_star_text, kMaxStar);
            // With no star 5 row the last level is taken to be the current one, so the hero counts
            // as finished and the button is disabled.
            const int lastLevel = rows.starFive ? rows.starFive->levelLimit : lv;
            if (lastLevel == lv) {
                SetText(hp_up, "");
                SetText(attack_up, "");
                SetText(speed_up, "");
                SetText(up_cost, "Max");
                SetText(lup_cost, kTopLevelText);
                if (upBtn) upBtn->SetInteractable(false);
                // A reused panel may still show the star-up hint of the hero's last limit.
                SetShown(max_level_text, false);
            } else {
                if (upBtn) upBtn->gameObject()->SetActive(true);
                SetShown(max_level_text, false);
            }
        } else {
            SetText(lup_cost, FormatText("{0} / {1}", star_debris, collect_max));
            if (engine::Image* f = star_slider.get()) f->SetFillAmount(FillOf(star_debris, collect_max));
            if (starBtn) {
                starBtn->gameObject()->SetActive(true);
                starBtn->onClick.AddListener(this, [this] { OnUpStar(); });
            }
            // Short of fragments shows star_obj, enough shows star_up_obj. Exactly one of the two
            // is up after either branch, and Tick reads their active state to decide how to treat
            // the button.
            if (star_debris < collect_max) {
                SetShown(star_up_obj, false);
                SetShown(star_obj, true);
                if (starBtn) starBtn->SetInteractable(false);
            } else {
                SetShown(star_up_obj, true);
                SetShown(star_obj, false);
                // Fragments alone do not buy a star: the diamonds must be there too.
                if (starBtn) starBtn->SetInteractable(rows.starInRange && diamonds >= costDiamod);
                SetText(up_star_text, kStarUp);
                SetText(star_diamod, std::to_string(costDiamod));
            }
            // The star, not the gold, now blocks the next level, so the button gives way to the
            // hint. A hero without a star row lands here too, through the fallback of limit.
            if (limit == lv) {
                if (upBtn) upBtn->gameObject()->SetActive(false);
                SetShown(max_level_text, true);
            } else {
                if (upBtn) upBtn->gameObject()->SetActive(true);
                SetShown(max_level_text, false);
            }
        }
    } else {
        SetShown(lv_obj, false);
        SetShown(max_level_text, false);
        if (upBtn) upBtn->gameObject()->SetActive(false);
        SetShown(lock_tip, true);
        // For a locked hero the need comes from the hero's own row rather than from a star row,
        // and it is measured against unlock_debris.
        collect_max = hc->itemNum;
        SetText(lup_cost, FormatText("{0} / {1}", unlock_debris, collect_max));
        if (engine::Image* f = star_slider.get()) f->SetFillAmount(FillOf(unlock_debris, collect_max));
        if (starBtn) {
            starBtn->gameObject()->SetActive(true);
            starBtn->onClick.AddListener(this, [this] { OnUnlock(); });
        }
        if (unlock_debris < collect_max) {
            SetShown(star_up_obj, false);
            SetShown(star_obj, true);
            if (starBtn) starBtn->SetInteractable(false);
        } else {
            SetShown(star_up_obj, true);
            SetShown(star_obj, false);
            // Unlocking is paid in fragments alone, so no diamond test applies here, unlike the
            // star offer above.
            if (starBtn) starBtn->SetInteractable(true);
            SetText(up_star_text, kUnlock);
        }
    }
    ShowFirst(stars, rows.starIndex);
}

void HeroInfoPanel::OnUp() {
    // Stamped before any early return, so a held button waits a full interval after each attempt,
    // including one that ends in a toast.
    lastTime = engine::Time::time();
    HeroData* d = h();
    if (!d || !hc) return;
    const HeroRows rows = HeroRowsOf(*hc, *d);
    // The fallback here is 0, not the current level as in Refresh: with no star row the level test
    // below fails and nothing can be bought.
    const int limit = rows.star ? rows.star->levelLimit : 0;
    const bool priced =
        rows.levelInRange && rows.growth && d->hero_level < GameDataHelp::Instance().GetHeroMaxLevel(hero_id);
    if (d->hero_level < limit && priced) {
        // The price belongs to the level being left, so it is read before UpHero; Refresh then
        // looks up the rows of the new level.
        const double cost = rows.growth->gold;
        PlayerData& pd = PlayerData::Instance();
        if (pd.GetGold2() >= cost) {
            pd.AddGold(-cost);
            HeroDataManager::Instance().UpHero(hero_id);
            Refresh();
            if (HeroItem* card = item.get()) card->Refresh();
            // HeroPanel answers this message by marking its red dots for a recheck, since the
            // spend may put other heroes' next levels out of reach.
            MsgCenter::Instance().SendMsg(MsgType::GoldChange);
        } else {
            Vessmark::Toast::Show(kGoldShort);
        }
        // Both the paid and the short-of-gold case leave here, so the toast below is kept for a
        // hero that has no level to buy.
        return;
    }
    Vessmark::Toast::Show(d->star >= 5 ? kTopLevel : kStarForLevel);
}

void HeroInfoPanel::OnUpLevelBtnDown() {
    // Starting the clock at the press delays the first repeat by a full interval.
    lastTime = engine::Time::time();
    isDown = true;
}

void HeroInfoPanel::OnUpLevelBtnUp() {
    isDown = false;
}

// Tests run from star to fragments to diamonds, so the player is told the first obstacle in that
// order. The last two use the figures cached by Refresh.
void HeroInfoPanel::OnUpStar() {
    const HeroData* d = h();
    if (!d) return;
    if (d->star >= 5) {
        Vessmark::Toast::Show(kTopLevel);
        return;
    }
    if (star_debris < collect_max) {
        Vessmark::Toast::Show(HeroItem::kStarShort);
        return;
    }
    PlayerData& pd = PlayerData::Instance();
    if (pd.GetDiamond() < costDiamod) {
        Vessmark::Toast::Show(kDiamondShort);
        return;
    }
    pd.AddDiamond(-costDiamod);
    HeroDataManager::Instance().UpStar(hero_id);
    // Besides redrawing, this reloads the cached price and fragment need for the next star, so a
    // second click is not judged by the old ones.
    Refresh();
    if (HeroItem* card = item.get()) card->Refresh();
    // The display's counter and the cards' revive buttons follow the spend.
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
}

// Refresh attaches this for a locked hero, when collect_max holds the unlock need. It sends no
// currency message, as neither gold nor diamonds are spent here.
void HeroInfoPanel::OnUnlock() {
    if (unlock_debris < collect_max) {
        Vessmark::Toast::Show(HeroItem::kUnlockShort);
        return;
    }
    HeroDataManager::Instance().UnLockHero(hero_id);
    Refresh();
    if (HeroItem* card = item.get()) card->Refresh();
}

void HeroInfoPanel::OnClose() {
    Hide();
    // find is used because operator[] would insert an empty entry for a path that has no model.
    // The model is hidden, not destroyed, and a later show can reuse it.
    if (auto it = hero_model_map.find(path); it != hero_model_map.end()) {
        if (engine::GameObject* m = it->second.get()) m->SetActive(false);
    }
}

void HeroInfoPanel::Update() {
    Tick();
}

void HeroInfoPanel::Tick() {
    const float now = engine::Time::time();
    engine::Button* up = up_btn.get();
    // With an interval of 0.3 and a press at 10.0, OnUp first runs on a frame after 10.3, then
    // again more than 0.3 later. Refresh disables or hides the button when gold runs out or the
    // limit is reached, which ends the repeats without a toast although isDown is still true.
    if (isDown && up && up->gameObject()->activeInHierarchy() && up->enabled() && up->interactable() &&
        lastTime + interval < now) {
        OnUp();
    }
    engine::Button* starBtn = up_star_btn.get();
    if (!starBtn) return;
    const int diamonds = PlayerData::Instance().GetDiamond();
    const HeroData* d = h();
    const engine::GameObject* fragmentsShort = star_obj.get();
    const engine::GameObject* offer = star_up_obj.get();
    // The active state of the two objects stands in for the branch Refresh took. A locked hero
    // with enough fragments matches neither half, so its unlock button keeps the state Refresh
    // gave it.
    const bool starPriced = (fragmentsShort && fragmentsShort->activeSelf()) ||
                            (offer && offer->activeSelf() && d && d->is_unlock && d->star < 5);
    // Checked every frame because diamonds can change while the panel is open. With star_obj
    // showing it also overrides the disabled state from Refresh, so a click can reach the fragment
    // toast in OnUpStar.
    if (starPriced) starBtn->SetInteractable(diamonds >= costDiamod);
}

}  // namespace game
