/*
 * Shows the castle's level, price and hero slots, and carries out the upgrade. OnCreate builds one
 * row for each slot in the table and collects the matching parts of the small slot strip into
 * lists that share one index. Refresh then repaints everything from PlayerData and the tables, so
 * the handlers and OnUp first see to the saved data and then call it instead of touching single
 * widgets. OnCreate must come first, because Refresh indexes those lists up to pos_count.
 */
#include "ui/panels/castle_panel.h"

#include <algorithm>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/hero_rows.h"
#include "world/presentation/effect_help.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(CastlePanel) {
    engine::TypeRegistry::Get()
        .Component<CastlePanel>("CastlePanel")
        .Base<Vessmark::BaseUI>()
        .Field("lv", &CastlePanel::lv)
        .Field("lv_max", &CastlePanel::lv_max)
        .Field("blood", &CastlePanel::blood)
        .Field("up_blood", &CastlePanel::up_blood)
        .Field("cost_diamond", &CastlePanel::cost_diamond)
        .Field("bar", &CastlePanel::bar)
        .Field("icon", &CastlePanel::icon)
        .Field("up_btn", &CastlePanel::up_btn)
        .Field("item", &CastlePanel::item)
        .Field("item_parent", &CastlePanel::item_parent)
        .Field("top_pos_parent", &CastlePanel::top_pos_parent)
        .Method("OnUp", 0, [](CastlePanel& p, const std::vector<std::string>&) { p.OnUp(); })
        .Method("OpenPreview", 0, [](CastlePanel& p, const std::vector<std::string>&) { p.OpenPreview(); })
        .Method("Hide", 0, [](CastlePanel& p, const std::vector<std::string>&) { p.Hide(); });
}

namespace {

// Gives null for a null parent or an index out of range, so lookups can be chained through an
// incomplete layout without a test at each step.
engine::Transform* ChildOf(engine::Transform* t, int index) {
    return t && index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
}

template <class T>
T* ComponentOf(engine::Transform* t) {
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

void CastlePanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    auto& tables = Vessmark::ConfigMgr::Instance();
    pos_count = tables.GetConfigSize<BattleFiledPosCfg>();
    CastleItem* source = item.get();
    // The template itself stays hidden; each copy is switched on separately once Init has filled
    // it.
    if (source) source->gameObject()->SetActive(false);
    for (int id = 1; id <= pos_count; ++id) {
        const BattleFiledPosCfg* row = tables.GetConfig<BattleFiledPosCfg>(id);
        // A slot without a table row gets unlock level 0 and type Warrior, so it stays in the
        // lists and counts as open at any castle level from 0 up.
        const int unlockLV = row ? row->unlockLV : 0;
        const HeroType type = row ? row->type : HeroType::Warrior;
        if (source) {
            // Without an item_parent the copies go beside the template. Table ids count from 1 and
            // slots from 0, so id 3 becomes "slot_2" with slot number 2.
            CastleItem* copy = engine::Instantiate(
                *source, item_parent.get() ? item_parent.get() : source->transform()->parent());
            copy->gameObject()->SetName("slot_" + std::to_string(id - 1));
            copy->Init(id - 1, type, unlockLV);
            copy->gameObject()->SetActive(true);
            item_list.emplace_back(copy);
        }
        // In the strip, child 0 of a slot is its locked look, with the level text as first child,
        // and child 1 is its open look, with the hero picture as first child.
        engine::Transform* mini = ChildOf(top_pos_parent.get(), id - 1);
        engine::Transform* locked = ChildOf(mini, 0);
        engine::Transform* open = ChildOf(mini, 1);
        // An entry is added even when the part is missing, so each pos_ list has pos_count entries
        // and the index is the slot. item_list grows only when there is a template, which is why
        // Refresh tests its size.
        pos_lock_list.emplace_back(locked ? locked->gameObject() : nullptr);
        pos_open_list.emplace_back(open ? open->gameObject() : nullptr);
        pos_lv_list.emplace_back(ComponentOf<engine::Text>(ChildOf(locked, 0)));
        pos_hero_list.emplace_back(ComponentOf<engine::Image>(ChildOf(open, 0)));
        pos_unlock_list.push_back(unlockLV);
        SetText(pos_lv_list.back(), FormatText("LV.{0}", unlockLV));
    }
    // Registered after the lists are full, because both handlers end in Refresh.
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::ChooseHero, EventListenerDelegate(this, &CastlePanel::OnChooseHero), 0);
    msg.RegisterObserver(MsgType::UnLoadHero, EventListenerDelegate(this, &CastlePanel::UnLoadHero), 0);
}

void CastlePanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    Refresh();
}

void CastlePanel::OnChooseHero(MsgType /*type*/, const MsgArgs& /*args*/) {
    // Nothing is saved here, so the new choice has to be in PlayerData's use list by the time
    // ChooseHero is sent.
    Refresh();
}

void CastlePanel::UnLoadHero(MsgType /*type*/, const MsgArgs& args) {
    if (args.size() < 2) return;
    const int slot = args[1].AsInt();
    // Hero id 0 marks an empty slot. A slot number outside the use list is not written, but the
    // panel is repainted all the same.
    if (slot >= 0 && slot < kUseSlots) PlayerData::Instance().SaveHeroUseList(slot, 0);
    Refresh();
}

void CastlePanel::Refresh() {
    const GameDataHelp& data = GameDataHelp::Instance();
    PlayerData& pd = PlayerData::Instance();
    const int level = pd.GetBattlefieldLevel();
    const int top = data.GetBattlefieldMaxLevel();
    int begin = level;
    int next = data.GetBattlefieldNextLevel(level, begin);
    // -1 means that no further mark was found; the top level then serves as the end of the bar.
    if (next == -1) next = top;
    SetText(lv, FormatText("LV:{0}", level));
    SetText(lv_max, FormatText("LV:{0}", next));
    // With begin 5, next 10 and level 7 the bar stands at 2 / 5 = 0.4. When next equals begin the
    // division would be by zero, so the bar is set full.
    if (engine::Slider* s = bar.get()) {
        // The last look with a single level: nothing left to fill.
        s->SetValue(next == begin ? 1.f
                                  : static_cast<float>(level - begin) / static_cast<float>(next - begin));
    }
    const BattlefieldCfg* row = data.GetBattlefieldModelConfig(level);
    if (row) {
        if (engine::Image* img = icon.get()) img->sprite = PanelSprite(row->icon);
        SetText(blood, std::to_string(row->hp));
    }
    engine::Button* up = up_btn.get();
    // This sets the button from the diamonds alone; the branch for the top level below switches it
    // off again, so that branch must stay after this line.
    if (up) up->SetInteractable(row && pd.GetDiamond() >= row->gold);
    // The price stands in the current level's row, while the gain is the difference between two
    // rows: 100 hit points now and 150 next show 50.
    const BattlefieldCfg* nextRow = level < top ? data.GetBattlefieldModelConfig(level + 1) : nullptr;
    if (row && nextRow) {
        SetText(up_blood, std::to_string(nextRow->hp - row->hp));
        SetText(cost_diamond, std::to_string(row->gold));
    } else {
        SetText(up_blood, "");
        SetText(cost_diamond, "Max");
        if (up) up->SetInteractable(false);
    }

    // Every strip slot starts out locked, so the loop below can leave a locked slot as it is and
    // only has to open the others.
    for (int i = 0; i < pos_count; ++i) {
        SetShown(pos_lock_list[static_cast<size_t>(i)], true);
        SetShown(pos_open_list[static_cast<size_t>(i)], false);
    }
    const std::vector<int> used = pd.LoadHeroUseList();
    for (int i = 0; i < pos_count; ++i) {
        const auto at = static_cast<size_t>(i);
        CastleItem* row_item = at < item_list.size() ? item_list[at].get() : nullptr;
        // A slot opens on reaching its level: unlock level 5 is still locked at castle level 4 and
        // open at 5.
        if (level < pos_unlock_list[at]) {
            if (row_item) row_item->Refresh(HeroPosChooseType::Lock, 0);
            continue;
        }
        SetShown(pos_lock_list[at], false);
        SetShown(pos_open_list[at], true);
        int hero = 0;
        // A use list shorter than the number of slots leaves hero at 0, which reads as an empty
        // slot.
        if (at < used.size() && i < kUseSlots) {
            hero = used[at];
        } else if (i >= kUseSlots) {
            // The flag is static, so the warning appears once per program run and not at every
            // repaint.
            static bool said = false;
            if (!said) engine::Debug::LogWarning("castle slots past the six of the use list read as empty");
            said = true;
        }
        engine::Image* picture = pos_hero_list[at].get();
        // A hero id without a config row is drawn like an empty slot, with the picture hidden and
        // the choose button offered.
        const HeroConfig* hc = hero != 0 ? data.GetHeroConfig(hero) : nullptr;
        if (hc) {
            if (picture) {
                picture->gameObject()->SetActive(true);
                picture->sprite = PanelSprite(PathAt(hc->battle_icon, 0));
            }
            if (row_item) row_item->Refresh(HeroPosChooseType::Use, hero);
        } else {
            if (picture) picture->gameObject()->SetActive(false);
            if (row_item) row_item->Refresh(HeroPosChooseType::Unlock, 0);
        }
    }
}

void CastlePanel::OnUp() {
    PlayerData& pd = PlayerData::Instance();
    const int level = pd.GetBattlefieldLevel();
    const BattlefieldCfg* row = Vessmark::ConfigMgr::Instance().GetConfig<BattlefieldCfg>(level);
    const int cost = row ? row->gold : 0;
    // The button is the test; a direct call past the top or short of diamonds would still pay.
    if (!row || level >= GameDataHelp::Instance().GetBattlefieldMaxLevel() || pd.GetDiamond() < cost) return;
    // Level 3 with 120 diamonds and a price of 100 ends at level 4 with 20 diamonds. Both values
    // are stored before Refresh, which reads them back for the new price and button state.
    pd.AddDiamond(-cost);
    pd.SetBattlefieldLevel(level + 1);
    Refresh();
    if (engine::Button* up = up_btn.get()) {
        engine::Transform* at = up->transform();
        // The effect may come back null. Otherwise it is hung under the button, and position and
        // scale are reset so that it sits at the button's origin at normal size.
        if (engine::Transform* fx = EffectHelp::Instance()->PlayEffect(kEffect, at->position(), 1.5f)) {
            fx->SetParent(at, false);
            fx->SetLocalPosition({0, 0, 0});
            fx->SetLocalScale({1, 1, 1});
        }
    }
    // Sent last, so observers find the new level and diamonds already stored. HUDRedDot, for one,
    // takes DiamondChange as its cue to check the castle dot again.
    auto& msg = MsgCenter::Instance();
    msg.SendMsg(MsgType::BattlefieldUpgrade);
    msg.SendMsg(MsgType::DiamondChange);
    msg.SendMsg(MsgType::TaskEvent, {TaskType::UpCastle});
}

void CastlePanel::OpenPreview() {
    Panels::Show(kPreviewPanel, 5, true);
}

}  // namespace game
