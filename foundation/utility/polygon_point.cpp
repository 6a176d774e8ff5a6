/*
 * Fill turns a collider's shape into two parallel coordinate lists, and RandomPoint draws one
 * entry from them. The points are stored in local space, so they follow the object when it moves.
 * A change to the polygon or density shows only after another Fill.
 */
#include "foundation/utility/polygon_point.h"

#include <cmath>

#include "engine/core/registry.h"
#include "engine/time/random.h"

namespace game {

void PolygonPoint::Fill() {
    px.clear();
    py.clear();
    engine::PolygonCollider2D* shape = polygon.get();
    // Without a positive density the grid step would be a division by zero.
    if (!shape || density <= 0) return;
    std::vector<engine::Vector2> world;
    shape->WorldPolygon(world);
    const engine::Rect box = shape->bounds();
    // Rounds down, so a width of 2.5 at density 2 gives 5 columns at offsets 0 to 2.0, and a box
    // narrower than one step gives none.
    const auto columns = static_cast<int64_t>(std::floor(box.width * static_cast<float>(density)));
    const auto rows = static_cast<int64_t>(std::floor(box.height * static_cast<float>(density)));
    for (int64_t i = 0; i < columns; ++i) {
        for (int64_t j = 0; j < rows; ++j) {
            engine::Vector2 p{box.xMin() + static_cast<float>(i) / static_cast<float>(density),
                              box.yMin() + static_cast<float>(j) / static_cast<float>(density)};
            if (!engine::geometry::PointInPolygon(p, world)) continue;
            engine::Vector3 local = transform()->InverseTransformPoint(engine::Vector3(p));
            px.push_back(local.x);
            py.push_back(local.y);
        }
    }
}

engine::Vector2 PolygonPoint::RandomPoint() const {
    // The two lists are registered as separate fields and may differ in length; the shorter one
    // bounds the index.
    const size_t n = std::min(px.size(), py.size());
    if (n == 0) return static_cast<engine::Vector2>(transform()->position());
    const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(n)));
    return static_cast<engine::Vector2>(transform()->TransformPoint({px[i], py[i], 0}));
}

}  // namespace game

ENGINE_REGISTRATION(GamePolygonPoint) {
    engine::TypeRegistry::Get()
        .Component<game::PolygonPoint>("PolygonPoint")
        .Field("density", &game::PolygonPoint::density)
        .Field("polygon", &game::PolygonPoint::polygon)
        .Field("px", &game::PolygonPoint::px)
        .Field("py", &game::PolygonPoint::py);
}
