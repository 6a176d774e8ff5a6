/*
 * Moves the node's transform first and then copies the position read back from it to the linked
 * view, if there is one.
 */
#include "world/battle/entity_component.h"

#include "engine/core/game_object.h"

namespace game {

engine::Vector3 EntityComponent::postition() const {
    return transform()->position();
}

void EntityComponent::SetPostition(engine::Vector3 position) {
    transform()->SetPosition(position);
    SynaView();
}

void EntityComponent::SynaView() {
    if (engine::Transform* view = viewTransform.get()) view->SetPosition(transform()->position());
}

}  // namespace game
