/*
 * Lists the heroes that can be offered for one castle slot, in pooled rows, and keeps the list
 * current while it is open. OnShow decodes the slot and its class, Init spawns and fills the rows,
 * and Refresh then hands each one the slot data. A choice comes back as the ChooseHero message
 * sent by the row, not as a direct call. item_list holds the rows now out of the pool, so a spawn
 * or recycle must be matched by a change to that list.
 */
#include "ui/panels/hero_choose_panel.h"

#include <string>

#include "data/roster/hero_data_manager.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"

namespace game {

ENGINE_REGISTRATION(HeroChoosePanel) {
    engine::TypeRegistry::Get()
        .Component<HeroChoosePanel>("HeroChoosePanel")
        .Base<Vessmark::BaseUI>()
        .Field("pos_id", &HeroChoosePanel::pos_id)
        .Field("scroll", &HeroChoosePanel::scroll)
        .Field("parent", &HeroChoosePanel::parent)
        .Field("item", &HeroChoosePanel::item)
        .Method("Hide", 0, [](HeroChoosePanel& p, const std::vector<std::string>&) { p.Hide(); });
}

void HeroChoosePanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    if (HeroChooseItem* source = item.get()) source->gameObject()->SetActive(false);
    // There is no hook for spawning: Init switches a row on itself once it is filled.
    pool.Recycled.Add(engine::Event<HeroChooseItem*>::Handler::Bind(
        this, [](HeroChooseItem* row) { row->gameObject()->SetActive(false); }));
    pool.CreatePool(item.get(), 0);
}

// Observers live only while the panel is enabled, so a disabled picker ignores deaths and choices.
// Each registration here needs its removal in OnDisable.
void HeroChoosePanel::OnEnable() {
    BaseUI::OnEnable();
    auto& msg = MsgCenter::Instance();
    msg.RegisterObserver(MsgType::ChooseHero, EventListenerDelegate(this, &HeroChoosePanel::OnChooseHero), 0);
    msg.RegisterObserver(MsgType::HeroDead, EventListenerDelegate(this, &HeroChoosePanel::OnHeroDead), 0);
}

void HeroChoosePanel::OnDisable() {
    auto& msg = MsgCenter::Instance();
    msg.RemoveObserver(MsgType::ChooseHero, EventListenerDelegate(this, &HeroChoosePanel::OnChooseHero));
    msg.RemoveObserver(MsgType::HeroDead, EventListenerDelegate(this, &HeroChoosePanel::OnHeroDead));
    BaseUI::OnDisable();
}

void HeroChoosePanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    const auto* pair = std::any_cast<std::vector<std::any>>(&arg);
    // The pointer casts yield null on a wrong type. Both values must be readable, or both fall
    // back, so a good slot is never paired with a default class.
    const int* slot = pair && pair->size() >= 2 ? std::any_cast<int>(&(*pair)[0]) : nullptr;
    const HeroType* type = pair && pair->size() >= 2 ? std::any_cast<HeroType>(&(*pair)[1]) : nullptr;
    if (slot && type) {
        pos_id = *slot;
        hero_type = *type;
    } else {
        engine::Debug::LogWarning("HeroChoosePanel shown without its {slot, type}; slot 0, warrior");
        pos_id = 0;
        hero_type = HeroType::Warrior;
    }
    Init();
    Refresh();
}

void HeroChoosePanel::OnHide() {
    BaseUI::OnHide();
    for (const auto& h : item_list) {
        if (HeroChooseItem* row = h.get()) pool.Recycle(row);
    }
    // Init only appends, so rows left here would be listed again at the next show.
    item_list.clear();
}

void HeroChoosePanel::Init() {
    // Undoes the scrolling of the last show.
    if (engine::Transform* p = parent.get()) p->SetLocalPosition({0, 0, 0});
    const GameDataHelp& data = GameDataHelp::Instance();
    for (HeroData* h : HeroDataManager::Instance().GetHeroUnlockList()) {
        // Dead heroes and heroes without a config row are skipped before Spawn, so no row leaves
        // the pool unused.
        if (h->IsDead()) continue;
        const HeroConfig* hc = data.GetHeroConfig(h->hero_id);
        if (!hc) continue;
        HeroChooseItem* row = pool.Spawn();
        if (!row) continue;
        row->gameObject()->SetName("hero_" + std::to_string(h->hero_id));
        row->Init(h->hero_id, this, hc->type, hc->quality);
        item_list.emplace_back(row);
        // Switched on after Init has set frame and badge; portrait, stars and button follow in
        // Refresh, which OnShow calls next.
        row->gameObject()->SetActive(true);
    }
}

void HeroChoosePanel::Refresh() {
    for (const auto& h : item_list) {
        if (HeroChooseItem* row = h.get()) row->Refresh(hero_type, pos_id);
    }
}

// The arguments are ignored: a choice for whichever slot closes the picker.
void HeroChoosePanel::OnChooseHero(MsgType /*type*/, const MsgArgs& /*args*/) {
    Hide();
}

// The first argument is the hero id. A hero that is not listed changes nothing.
void HeroChoosePanel::OnHeroDead(MsgType /*type*/, const MsgArgs& args) {
    if (args.empty()) return;
    const int id = args[0].AsInt();
    for (auto it = item_list.begin(); it != item_list.end(); ++it) {
        HeroChooseItem* row = it->get();
        if (!row || row->HeroID() != id) continue;
        // erase invalidates the iterator, so row is fetched beforehand and the loop is left at
        // once.
        item_list.erase(it);
        pool.Recycle(row);
        return;
    }
}

}  // namespace game
