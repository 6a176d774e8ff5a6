// The castle's looks (layer 5, mask; opened from the castle panel's picture): one entry a distinct castle
// model, in table order, with the level that brings it.
//
// Reresh, lv = castle level: current = the model of the last record at or below lv. A record whose model
// differs from the one before starts an entry: above lv in lockColor, its own picture for the first such
// entry and the placeholder `sprite` for later ones; else currentColor for the current model, unlockColor
// for the others, its own picture. CreateItem: an entry from the pool; its first image gets the picture,
// its first text "等级.{0}" with the record's level in the entry's colour. OnHide: every entry back to the
// pool (switched off).
#pragma once

#include <any>
#include <vector>

#include "data/tables/config_records.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/base_ui.h"
#include "foundation/utility/game_object_pool.h"

namespace game {

class PreviewPanel : public Vessmark::BaseUI {
public:
    static constexpr const char* kLevelText = "等级.{0}";

    engine::Handle<engine::GameObject> item;
    engine::Handle<engine::Sprite> sprite;
    engine::Color unlockColor = engine::Color::white();
    engine::Color currentColor = engine::Color::white();
    engine::Color lockColor = engine::Color::white();

    GameObjectPool pool;
    std::vector<engine::Handle<engine::GameObject>> temps;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void OnHide() override;
    void Reresh();
    void CreateItem(const BattlefieldCfg& row, engine::Sprite* picture, engine::Color colour);
};

}  // namespace game
