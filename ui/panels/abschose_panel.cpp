/*
 * Offers the rebirth attributes the player does not own yet and books the chosen one. Init builds
 * the rows and GetBuff consumes them; is_first links the two, so rows are built once and again
 * only after a choice. buffs and offered_ are filled and cleared together, which keeps a row and
 * its id at the same index.
 */
#include "ui/panels/abschose_panel.h"

#include <algorithm>

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"
#include "engine/ui/selectable.h"
#include "foundation/framework/log.h"
#include "foundation/framework/ui_manager.h"
#include "ui/panels/reborn_panel.h"
#include "ui/panels/reborn_rows.h"
#include "world/run/panels.h"

namespace game {

ENGINE_REGISTRATION(AbschosePanel) {
    engine::TypeRegistry::Get()
        .Component<AbschosePanel>("AbschosePanel")
        .Base<Vessmark::BaseUI>()
        .Field("item", &AbschosePanel::item)
        .Field("icon", &AbschosePanel::icon)
        .Field("parent", &AbschosePanel::parent)
        .Method("Hide", 0, [](AbschosePanel& p, const std::vector<std::string>&) { p.Hide(); });
}

void AbschosePanel::Init() {
    if (!is_first) return;
    rebornBuffList = PlayerData::Instance().GetRebornBuffList({});
    engine::GameObject* row = item.get();
    const int count = RebornRowCount();
    // With id 2 owned and four rows in the table, ids 1, 3 and 4 are offered. Without a row
    // template the loop does not run and the list stays empty.
    for (int id = 1; id <= count && row; ++id) {
        if (std::find(rebornBuffList.begin(), rebornBuffList.end(), id) != rebornBuffList.end()) continue;
        const RebornConfig* cfg = RebornRow(id);
        if (!cfg) continue;
        if (engine::Image* i = icon.get()) i->sprite = engine::Resources::Load<engine::Sprite>(cfg->icon);
        engine::GameObject* copy = engine::Instantiate(*row, parent.get(), false);
        copy->transform()->SetLocalScale(engine::Vector3::one());
        copy->SetActive(true);
        if (auto* btn = copy->GetComponent<engine::Button>()) {
            // Cleared first, so that a press runs only the listener added next, which holds its
            // own copy of id.
            btn->onClick.RemoveAllListeners();
            btn->onClick.AddListener(this, [id] { Panels::Show("RebornTipsPanel", 4, true, true, id); });
        }
        buffs.emplace_back(copy);
        offered_.push_back(id);
    }
    is_first = false;
}

void AbschosePanel::GetBuff(int id) {
    // Init must have loaded rebornBuffList before this, because the whole list is written back.
    // The id is appended without a test for duplicates, so it has to be one of those offered.
    rebornBuffList.push_back(id);
    PlayerData& pd = PlayerData::Instance();
    pd.SaveRebornBuffList(rebornBuffList);
    for (const auto& h : buffs) {
        if (engine::GameObject* g = h.get()) g->SetActive(false);
    }
    buffs.clear();
    offered_.clear();
    is_first = true;
    // The count is lowered before the rebirth panel refreshes, so that the panel can read the new
    // value.
    pd.SetRebornBuffTime(pd.GetRebornBuffTime() - 1);
    if (auto* reborn = Vessmark::UIManager::Instance()->FindUI<RebornPanel>()) {
        reborn->Refresh();
    } else {
        Vessmark::Log::Waring("AbschosePanel: no rebirth panel to refresh");
    }
    Hide();
}

}  // namespace game
