// Widget meshes: the vertices and triangles a graphic draws, in its rectangle's local space.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

struct UIVertex {
    Vector3 position;  // the rectangle's local space (origin at its pivot)
    Color color;
};

// Builds a mesh: vertices in the order added, triangles as three vertex indices each.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    void AddVert(Vector3 position, Color color) { vertices_.push_back({position, color}); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    // Three entries a triangle.
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
