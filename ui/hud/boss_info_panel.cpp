/*
 * Fills the boss preview from the challenge tables on each show and gives back what it borrowed on
 * hide. OnShow picks the level and row first, because RefreshBoss and RefreshItem both read cfg
 * and do nothing when it is null. The model comes from the shared resource builder and the reward
 * entries from the panel's own pool, so Clear returns each to its own source.
 */
#include "ui/hud/boss_info_panel.h"

#include <algorithm>
#include <string>

#include "data/save/player_data.h"
#include "data/tables/game_data_help.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/resources_builder.h"
#include "foundation/utility/util.h"
#include "world/battle/creature_manager.h"

namespace game {

// The key "template" maps to template_, since the bare word is reserved in C++. The two methods
// are registered by name so that data can call them without arguments.
ENGINE_REGISTRATION(BossInfoPanel) {
    engine::TypeRegistry::Get()
        .Component<BossInfoPanel>("BossInfoPanel")
        .Base<Vessmark::BaseUI>()
        .Field("root", &BossInfoPanel::root)
        .Field("hp", &BossInfoPanel::hp)
        .Field("atk", &BossInfoPanel::atk)
        .Field("boosName", &BossInfoPanel::boosName)
        .Field("template", &BossInfoPanel::template_)
        .Field("level", &BossInfoPanel::level)
        .Method("OnChallengeBoss", 0,
                [](BossInfoPanel& p, const std::vector<std::string>&) { p.OnChallengeBoss(); })
        .Method("Hide", 0, [](BossInfoPanel& p, const std::vector<std::string>&) { p.Hide(); });
}

void BossInfoPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    pool.Recycled.Add(engine::Event<engine::GameObject*>::Handler::Bind(
        this, [](engine::GameObject* entry) { entry->SetActive(false); }));
    pool.CreatePool(template_.get(), 0);
}

void BossInfoPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    // Runs before the new content is placed, so a second show without a hide between does not
    // stack models or entries.
    Clear();
    const GameDataHelp& data = GameDataHelp::Instance();
    level = PlayerData::Instance().GetChallengeBossLevel();
    const int rows = data.GetBossLevelNum(level);
    // Only the row is clamped: with 10 rows, level 12 uses row 10 while level stays 12 for the
    // stats. The rows test also keeps std::clamp from getting an upper bound below 1, which is
    // undefined.
    cfg = rows > 0 ? data.GetBossLevelCfg(std::clamp(level, 1, rows)) : nullptr;
    RefreshBoss();
    RefreshItem();
}

void BossInfoPanel::OnHide() {
    BaseUI::OnHide();
    Clear();
}

void BossInfoPanel::Clear() {
    if (engine::GameObject* m = model_.get()) ResourcesBuilder::Instance()->Recycle(m);
    model_ = nullptr;
    for (const auto& h : itmes) {
        // Handles whose entry has since been destroyed read null and are skipped.
        if (engine::GameObject* entry = h.get()) pool.Recycle(entry);
    }
    itmes.clear();
}

void BossInfoPanel::RefreshBoss() {
    if (!cfg) return;
    if (engine::GameObject* m = ResourcesBuilder::Instance()->GetGameObject(cfg->bossRes)) {
        m->transform()->SetParent(root.get(), false);
        Util::Normalize(m);
        m->SetActive(true);
        model_ = m;
    }
    const GameDataHelp& data = GameDataHelp::Instance();
    if (const MonsterCfg* boss = data.GetMonsterConfig(cfg->bossID)) {
        if (engine::Text* t = hp.get())
            t->text = std::to_string(GameDataHelp::GetBossHp(boss->baseHP, level));
        if (engine::Text* t = atk.get())
            t->text = std::to_string(GameDataHelp::GetBossAtk(boss->baseAtk, level));
    }
    if (engine::Text* t = boosName.get()) t->text = cfg->name;
}

void BossInfoPanel::RefreshItem() {
    if (!cfg) return;
    const ItemConfig* chest = GameDataHelp::Instance().GetItemConfig(cfg->bossDropID);
    if (!chest || chest->type != ItemType::Chest) {
        engine::Debug::LogError(kNotChest);
        return;
    }
    // Comparing i + 1 with the size also covers an empty list, where size() - 1 would wrap around.
    // Five values give two calls, for indexes 0 and 1, then 2 and 3.
    for (size_t i = 0; i + 1 < chest->values.size(); i += 2)
        AddItems(chest->values[i], chest->values[i + 1]);
}

void BossInfoPanel::AddItems(int id, int count) {
    engine::GameObject* entry = pool.Spawn();
    if (!entry) return;
    if (engine::Transform* icon = entry->transform()->Find("icon")) {
        if (auto* image = icon->gameObject()->GetComponent<engine::Image>()) {
            const ItemConfig* row = GameDataHelp::Instance().GetItemConfig(id);
            // An unknown item clears the sprite, because a reused entry may still show its
            // previous icon.
            image->sprite = row ? engine::Resources::Load<engine::Sprite>(row->icon) : nullptr;
        }
    }
    if (engine::Transform* num = entry->transform()->Find("num")) {
        if (auto* text = num->gameObject()->GetComponent<engine::Text>()) text->text = std::to_string(count);
    }
    // The pool's Recycled handler switched a reused entry off, so it is switched on again once its
    // content is set.
    entry->SetActive(true);
    itmes.emplace_back(entry);
}

void BossInfoPanel::OnChallengeBoss() {
    CreatureManager::Instance()->CreateBoss();
    Hide();
}

}  // namespace game
