// The content of a vertical scroll view whose rows stand one under the other (a VerticalLayoutGroup) grows
// to hold them all: `rows` rows of `rowHeight`, the group's spacing between them and its padding around.
// The view scrolls over that height; without a layout group only the rows count.
#pragma once

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

void FitColumn(engine::RectTransform& content, int rows, float rowHeight);
// The same for rows copied from `rowTemplate` under its own parent; nothing without rect transforms.
void FitColumnOf(engine::Transform* rowTemplate, int rows);

}  // namespace game
