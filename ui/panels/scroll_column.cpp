#include "ui/panels/scroll_column.h"

#include <algorithm>

#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace game {

void FitColumn(engine::RectTransform& content, int rows, float rowHeight) {
    const int n = std::max(0, rows);
    float height = static_cast<float>(n) * rowHeight;
    if (const auto* layout = content.gameObject()->GetComponent<engine::VerticalLayoutGroup>()) {
        height += static_cast<float>(std::max(0, n - 1)) * layout->spacing +
                  static_cast<float>(layout->padding.top + layout->padding.bottom);
    }
    // A resize lays out every row again: a rebuild with as many rows as before leaves the content be.
    if (content.rect().height == height) return;
    content.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
}

void FitColumnOf(engine::Transform* rowTemplate, int rows) {
    auto* row = dynamic_cast<engine::RectTransform*>(rowTemplate);
    auto* content = row ? dynamic_cast<engine::RectTransform*>(row->parent()) : nullptr;
    if (content) FitColumn(*content, rows, row->sizeDelta().y);
}

}  // namespace game
