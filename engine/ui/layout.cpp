/*
 * Positions the children of a layout group in a row, a column or a grid. Rebuild collects the
 * children that take part, lets an enabled fitter resize the group to PreferredSize, then calls
 * Arrange, which reads the resulting rectangle to share out the free space. The arranging code
 * measures x rightwards and y downwards from the group's top-left corner, and Place turns this
 * into anchors, size and anchored position. Rows and columns keep each child's own size, while the
 * grid gives every child cellSize.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LayoutGroup::Rebuild() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    std::vector<RectTransform*> children;
    for (int i = 0; i < self->childCount(); ++i) {
        auto* c = dynamic_cast<RectTransform*>(self->GetChild(i));
        if (!c || !c->gameObject()->activeSelf()) continue;
        auto* le = c->gameObject()->GetComponent<LayoutElement>();
        // A disabled LayoutElement has no say: its child is laid out even with ignoreLayout set.
        if (le && le->enabled() && le->ignoreLayout) continue;
        children.push_back(c);
    }
    if (auto* fitter = gameObject()->GetComponent<ContentSizeFitter>(); fitter && fitter->enabled()) {
        using Fit = ContentSizeFitter::FitMode;
        // Measured before any resize, so a flexible grid picks its columns here from the group's
        // present width.
        const Vector2 wanted = PreferredSize(children);
        const Rect now = self->rect();
        // Only a real change resizes, so a list that stands still marks nothing stale.
        if (fitter->horizontalFit != Fit::Unconstrained && wanted.x != now.width)
            self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, wanted.x);
        if (fitter->verticalFit != Fit::Unconstrained && wanted.y != now.height)
            self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, wanted.y);
    }
    // Has to follow the fitting, since alignment depends on the group's final size.
    Arrange(children, self);
}

float LayoutGroup::AlignX() const {
    // The alignment value counts row by row in threes: 5 is column 2 and row 1, giving 1.0 across
    // and 0.5 down. These factors are the share of free space put before the content.
    int column = static_cast<int>(childAlignment) % 3;
    return static_cast<float>(column) * 0.5f;
}
float LayoutGroup::AlignY() const {
    int row = static_cast<int>(childAlignment) / 3;
    return static_cast<float>(row) * 0.5f;
}

void LayoutGroup::Place(RectTransform* child, RectTransform* self, float x, float y, Vector2 size) {
    (void)self;
    // A group lays out after every frame: a child already in place is left alone, since each setter
    // walks the child's whole subtree.
    const Vector2 corner{0, 1};
    // With both anchors on the parent's top-left corner, the size delta is the size itself and the
    // position is an offset from that corner.
    if (!(child->anchorMin() == corner) || !(child->anchorMax() == corner)) child->SetAnchors(corner, corner);
    if (!(child->sizeDelta() == size)) child->SetSizeDelta(size);
    const Vector2 p = child->pivot();
    // The position is that of the pivot, with y pointing up. A 100 by 40 child at x 10, y 20 with
    // a centred pivot goes to (60, -40).
    const Vector2 at{x + size.x * p.x, -y - size.y * (1 - p.y)};
    if (!(child->anchoredPosition() == at)) child->SetAnchoredPosition(at);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAlong(const std::vector<RectTransform*>& children,
                                                   RectTransform* self, int axis) {
    Rect area = self->rect();
    float innerW = area.width - static_cast<float>(padding.left + padding.right);
    float innerH = area.height - static_cast<float>(padding.top + padding.bottom);
    float total = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        Rect r = children[i]->rect();
        total += axis == 0 ? r.width : r.height;
        // Spacing goes between children, not after the last: three 50 wide with spacing 10 total
        // 170.
        if (i + 1 < children.size()) total += spacing;
    }
    // With 200 inside and a total of 170, centring starts at 15. When the children overflow, the
    // free space is negative and centred content sticks out on both sides.
    float along = axis == 0 ? (innerW - total) * AlignX() : (innerH - total) * AlignY();
    for (RectTransform* c : children) {
        Rect r = c->rect();
        // Taken before Place changes the anchors, so a child that stretched with the group keeps
        // the size it has now.
        Vector2 size{r.width, r.height};
        float x, y;
        if (axis == 0) {
            x = static_cast<float>(padding.left) + along;
            y = static_cast<float>(padding.top) + (innerH - size.y) * AlignY();
            along += size.x + spacing;
        } else {
            x = static_cast<float>(padding.left) + (innerW - size.x) * AlignX();
            y = static_cast<float>(padding.top) + along;
            along += size.y + spacing;
        }
        Place(c, self, x, y, size);
    }
}

// Sums sizes and spacing along the axis and takes the largest across it. Children of 50 by 20 and
// 30 by 40 in a row with spacing 10 want 90 by 40 plus padding; no children want the padding
// alone.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredAlong(const std::vector<RectTransform*>& children,
                                                        int axis) const {
    float along = 0, across = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Rect r = children[i]->rect();
        along += axis == 0 ? r.width : r.height;
        if (i + 1 < children.size()) along += spacing;
        across = std::max(across, axis == 0 ? r.height : r.width);
    }
    const float w = static_cast<float>(padding.left + padding.right);
    const float h = static_cast<float>(padding.top + padding.bottom);
    return axis == 0 ? Vector2{along + w, across + h} : Vector2{across + w, along + h};
}

Vector2 GridLayoutGroup::PreferredSize(const std::vector<RectTransform*>& children) const {
    const float w = static_cast<float>(padding.left + padding.right);
    const float h = static_cast<float>(padding.top + padding.bottom);
    const int n = static_cast<int>(children.size());
    // Grid must not be called with zero children: the flexible case would limit cols to 0 and then
    // divide by it.
    if (n == 0) return {w, h};
    const auto* self = dynamic_cast<const RectTransform*>(transform());
    int cols = 1, rows = 1;
    Grid(n, self ? self->rect().width - w : 0, cols, rows);
    return {static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x + w,
            static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y + h};
}

void GridLayoutGroup::Grid(int n, float innerW, int& cols, int& rows) const {
    if (constraint == Constraint::FixedColumnCount) {
        cols = std::max(1, constraintCount);
        // Division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
        rows = (n + cols - 1) / cols;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        cols = (n + rows - 1) / rows;
    } else {
        float step = cellSize.x + spacing.x;
        // One spacing is added to the width because the last column has none after it: 250 inside,
        // cells of 100 and spacing 10 give 260 / 110, so 2 columns. The 0.001 keeps an exact fit
        // from losing a column to rounding. A step of zero or less gives one column.
        cols = step > 0 ? std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 0.001f) / step))) : 1;
        // Columns beyond the number of children are dropped, so alignment works on the width
        // really filled.
        cols = std::min(cols, n);
        rows = (n + cols - 1) / cols;
    }
}

void GridLayoutGroup::Arrange(const std::vector<RectTransform*>& children, RectTransform* self) {
    if (children.empty()) return;
    Rect area = self->rect();
    float innerW = area.width - static_cast<float>(padding.left + padding.right);
    float innerH = area.height - static_cast<float>(padding.top + padding.bottom);
    int n = static_cast<int>(children.size());
    int cols = 1, rows = 1;
    Grid(n, innerW, cols, rows);
    float usedW = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    float usedH = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    float x0 = static_cast<float>(padding.left) + (innerW - usedW) * AlignX();
    float y0 = static_cast<float>(padding.top) + (innerH - usedH) * AlignY();
    for (int i = 0; i < n; ++i) {
        // Horizontal fills row by row: with 3 columns, child 4 is at column 1, row 1. Vertical
        // fills column by column: with 2 rows, it is at column 2, row 0.
        int col = startAxis == Axis::Horizontal ? i % cols : i / rows;
        int row = startAxis == Axis::Horizontal ? i / cols : i % rows;
        Place(children[static_cast<size_t>(i)], self, x0 + static_cast<float>(col) * (cellSize.x + spacing.x),
              y0 + static_cast<float>(row) * (cellSize.y + spacing.y), cellSize);
    }
}

}  // namespace engine
