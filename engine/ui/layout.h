// Layout groups: place the active children of a rectangle in a row, a column or a grid, in sibling
// order. They lay out when enabled and after each frame's updates (and at once through Rebuild), so
// children added during a frame stand in place by its end.
//
// A ContentSizeFitter beside a layout group sizes the rectangle to what the group needs (padding, the
// children and the spacing between them) along each axis whose fit is PreferredSize, before the group
// places the children; so a scroll view's content grows and shrinks with its rows. MinSize reads as
// PreferredSize (our children have no minimum sizes of their own). The size keeps the anchors and the
// pivot: a content pinned at its top grows downwards.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/graphic.h"

namespace engine {

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// Leaves its object out of its parent's layout.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
};

// Sizes its rectangle to the layout group on the same object (see the top of this file).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void Rebuild();

protected:
    void OnEnable() override { Rebuild(); }
    void LateUpdate() override { Rebuild(); }
    virtual void Arrange(const std::vector<RectTransform*>& children, RectTransform* self) = 0;
    // The size the children need, padding included.
    virtual Vector2 PreferredSize(const std::vector<RectTransform*>& children) const = 0;
    // Puts a child's top-left corner at (x, y) from the parent's top-left corner (y grows downwards).
    static void Place(RectTransform* child, RectTransform* self, float x, float y, Vector2 size);
    // 0, 0.5 or 1 for the alignment's column and row.
    float AlignX() const;
    float AlignY() const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;

protected:
    void ArrangeAlong(const std::vector<RectTransform*>& children, RectTransform* self, int axis);
    Vector2 PreferredAlong(const std::vector<RectTransform*>& children, int axis) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    void Arrange(const std::vector<RectTransform*>& c, RectTransform* self) override {
        ArrangeAlong(c, self, 0);
    }
    Vector2 PreferredSize(const std::vector<RectTransform*>& c) const override {
        return PreferredAlong(c, 0);
    }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
protected:
    void Arrange(const std::vector<RectTransform*>& c, RectTransform* self) override {
        ArrangeAlong(c, self, 1);
    }
    Vector2 PreferredSize(const std::vector<RectTransform*>& c) const override {
        return PreferredAlong(c, 1);
    }
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    Axis startAxis = Axis::Horizontal;

protected:
    void Arrange(const std::vector<RectTransform*>& c, RectTransform* self) override;
    Vector2 PreferredSize(const std::vector<RectTransform*>& c) const override;

private:
    // Columns and rows for n children in a rectangle of inner width innerW.
    void Grid(int n, float innerW, int& cols, int& rows) const;
};

}  // namespace engine
