// The leaderboard: 100 generated names and scores, made anew at every show and not sorted. Nothing in play
// opens it; tests and pictures open "RankPanel" by name.
//
// At creation `count` rows (clamped to the 100 generated ones, with one log line above that) are copied
// from the row template under its parent, shown, and kept in `item_list`; the parent (the scroll view's
// content) grows to hold them. Each show refreshes row i with entry i of PlayerData::GetRankData: "#{0}"
// with the id, the name, "{0}分" with the score, and the icon cleared.
#pragma once

#include <any>
#include <vector>

#include "data/save/player_data.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/framework/base_ui.h"

namespace game {

class RankItem : public engine::Component {
public:
    engine::Handle<engine::Image> icon;
    engine::Handle<engine::Text> rank_text;
    engine::Handle<engine::Text> rank_name;
    engine::Handle<engine::Text> rank_point;

    void Refresh(const RankData& row);
};

class RankPanel : public Vessmark::BaseUI {
public:
    static constexpr int kRows = 100;  // the generated list's length

    int count = kRows;
    std::vector<engine::Handle<RankItem>> item_list;
    // The row template (inactive) and the parent of the rows.
    engine::Handle<RankItem> item;
    engine::Handle<engine::GameObject> parent;

    void OnCreate(const std::any& arg) override;
    void OnShow(const std::any& arg) override;
    void Init();
    void Close();
};

}  // namespace game
