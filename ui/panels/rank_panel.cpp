/*
 * Shows rank data in a column of rows that is built once and refilled at each show. OnCreate
 * clones the template and sizes the content; OnShow then calls Init, which fetches a new list and
 * has each row write its own texts. Init makes no rows, so the number built in OnCreate limits how
 * many entries can appear.
 */
#include "ui/panels/rank_panel.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/resources/prefab.h"
#include "foundation/utility/text_format.h"
#include "ui/panels/scroll_column.h"

namespace game {

namespace {

// Reads the row height from the template's rectangle; a transform that is not a RectTransform
// gives 0.
float TemplateHeight(const RankItem& row) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(row.transform());
    return rt ? rt->sizeDelta().y : 0;
}

}  // namespace

ENGINE_REGISTRATION(RankPanel) {
    auto& r = engine::TypeRegistry::Get();
    r.Component<RankItem>("RankItem")
        .Field("icon", &RankItem::icon)
        .Field("rank_text", &RankItem::rank_text)
        .Field("rank_name", &RankItem::rank_name)
        .Field("rank_point", &RankItem::rank_point);
    r.Component<RankPanel>("RankPanel")
        .Base<Vessmark::BaseUI>()
        .Field("count", &RankPanel::count)
        .Field("item_list", &RankPanel::item_list)
        .Field("item", &RankPanel::item)
        .Field("parent", &RankPanel::parent)
        .Method("Close", 0, [](RankPanel& p, const std::vector<std::string>&) { p.Close(); });
}

void RankItem::Refresh(const RankData& row) {
    if (engine::Text* t = rank_text.get()) t->text = FormatText("#{0}", row.id);
    if (engine::Text* t = rank_name.get()) t->text = FormatText("{0}", row.name);
    if (engine::Text* t = rank_point.get()) t->text = FormatText("{0}分", row.score);
    if (engine::Image* i = icon.get()) i->sprite = nullptr;
}

void RankPanel::OnCreate(const std::any& arg) {
    BaseUI::OnCreate(arg);
    if (count > kRows) {
        engine::Debug::LogWarning("RankPanel: " + std::to_string(count) + " rows asked, " +
                                  std::to_string(kRows) + " made");
    }
    // A negative count becomes 0 without a log line. The clamped value is written back, so the
    // loop and FitColumn below work with the same number.
    count = std::clamp(count, 0, kRows);
    RankItem* tpl = item.get();
    engine::GameObject* parentObject = parent.get();
    auto* under = parentObject ? dynamic_cast<engine::RectTransform*>(parentObject->transform()) : nullptr;
    // Without a template or a rectangular parent `item_list` gets no rows, and Init then has
    // nothing to refresh.
    if (!tpl || !under) return;
    // The template itself must not appear as an extra row; each copy is switched on explicitly in
    // the loop.
    tpl->gameObject()->SetActive(false);
    item_list.clear();
    item_list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RankItem* row = engine::Instantiate(*tpl, under);
        row->gameObject()->SetActive(true);
        item_list.emplace_back(row);
    }
    // The content holds the rows one under the other.
    FitColumn(*under, count, TemplateHeight(*tpl));
}

void RankPanel::OnShow(const std::any& arg) {
    BaseUI::OnShow(arg);
    Init();
}

void RankPanel::Init() {
    const std::vector<RankData> rows = PlayerData::Instance().GetRankData();
    // The shorter of the two lists decides: 20 rows and 100 entries show the first 20 entries,
    // while 100 rows and 20 entries leave the last 80 rows as they were.
    const size_t n = std::min(rows.size(), item_list.size());
    for (size_t i = 0; i < n; ++i) {
        if (RankItem* row = item_list[i].get()) row->Refresh(rows[i]);
    }
}

void RankPanel::Close() {
    Hide();
}

}  // namespace game
