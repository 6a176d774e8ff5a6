// The side of a fighting object. The same number is the physics layer of its collider and the bit of the
// layer mask its searches use; a dying creature's collider moves to layer 0, out of every search.
#pragma once

namespace game {

enum class ObjectGroup : int {
    Battlefiled = 9,  // the castle
    Hero = 10,        // warriors (an archer's collider stays on layer 0)
    Monster = 11,     // monsters, bosses, the story monster
};

// The layer mask that holds only the group's layer.
constexpr int LayerMaskOf(ObjectGroup group) {
    return 1 << static_cast<int>(group);
}

}  // namespace game
