/*
 * Lists the castle's models as reached, current or still locked, using pooled entries. Each show
 * runs Reresh, which compares the battlefield table with the castle level and calls CreateItem
 * where the model changes; the entries made are remembered in `temps`. Reresh only adds entries,
 * so OnHide has to empty `temps` before the next show.
 */
#include "ui/panels/preview_panel.h"

#include <string>

#include "data/save/player_data.h"
#include "data/tables/config_mgr.h"
#include "engine/core/registry.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/hero_rows.h"

namespace game {

ENGINE_REGISTRATION(PreviewPanel) {
    engine::TypeRegistry::Get()
        .Component<PreviewPanel>("PreviewPanel")
        .Base<Vessmark::BaseUI>()
        .Field("item", &PreviewPanel::item)
        .Field("sprite", &PreviewPanel::sprite)
        .Field("unlockColor", &PreviewPanel::unlockColor)
        .Field("currentColor", &PreviewPanel::currentColor)
        .Field("lockColor", &PreviewPanel::lockColor)
        .Method("Hide", 0, [](PreviewPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

void PreviewPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    if (engine::GameObject* source = item.get()) source->SetActive(false);
    // Bound before the pool is created, so an entry given back is switched off; CreateItem
    // switches it on again after filling it.
    pool.Recycled.Add(engine::Event<engine::GameObject*>::Handler::Bind(
        this, [](engine::GameObject* entry) { entry->SetActive(false); }));
    pool.CreatePool(item.get(), 0);
}

void PreviewPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    Reresh();
}

void PreviewPanel::OnHide() {
    BaseUI::OnHide();
    for (const auto& h : temps) {
        if (engine::GameObject* entry = h.get()) pool.Recycle(entry);
    }
    temps.clear();
}

void PreviewPanel::Reresh() {
    const int level = PlayerData::Instance().GetBattlefieldLevel();
    const auto records = Vessmark::ConfigMgr::Instance().GetAllConfig<BattlefieldCfg>();
    std::string current;
    // There is no early exit, so the last matching record wins; when none matches, `current` stays
    // empty.
    for (const BattlefieldCfg* r : records) {
        if (r->lv <= level) current = r->res;
    }
    std::string previous;
    int locked = 0;
    for (const BattlefieldCfg* r : records) {
        // Compares with the preceding record only, so a model that returns later in the table
        // starts another entry. Records 1 A, 5 A, 10 B, 20 C, 30 D at castle level 12 give A at 1
        // as unlocked, B at 10 as current, C at 20 locked with its own picture and D at 30 locked
        // with the placeholder.
        if (r->res == previous) continue;
        previous = r->res;
        if (r->lv > level) {
            CreateItem(*r, locked == 0 ? PanelSprite(r->zsIcon) : sprite.get(), lockColor);
            ++locked;
        } else {
            CreateItem(*r, PanelSprite(r->zsIcon), r->res == current ? currentColor : unlockColor);
        }
    }
}

void PreviewPanel::CreateItem(const BattlefieldCfg& row, engine::Sprite* picture, engine::Color colour) {
    engine::GameObject* entry = pool.Spawn();
    if (!entry) return;
    if (auto* image = entry->GetComponentInChildren<engine::Image>(true)) image->sprite = picture;
    if (auto* text = entry->GetComponentInChildren<engine::Text>(true)) {
        text->text = FormatText(kLevelText, row.lv);
        text->color = colour;
    }
    entry->SetActive(true);
    temps.emplace_back(entry);
}

}  // namespace game
