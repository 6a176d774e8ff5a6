/*
 * Switches two named children on and off in opposition to show a toggle's state.
 */
#include "ui/widgets/toggle_pro.h"

namespace game {

engine::GameObject* TogglePro::Child(const char* name, bool hiddenWhenMade) {
    if (engine::Transform* found = transform()->Find(name)) return found->gameObject();
    engine::GameObject* made = engine::GameObject::Create(name, transform());
    made->transform()->SetLocalPosition(engine::Vector3::zero());
    made->transform()->SetLocalScale(engine::Vector3::one());
    if (hiddenWhenMade) made->SetActive(false);
    return made;
}

void TogglePro::Awake() {
    // Both handles are filled before the base wakes, so a state shown during its Awake already has
    // children to switch.
    _true = Child("True", false);
    _false = Child("False", true);
    Toggle::Awake();
}

void TogglePro::OnStateShown() {
    if (engine::GameObject* t = _true.get()) t->SetActive(isOn());
    if (engine::GameObject* f = _false.get()) f->SetActive(!isOn());
}

}  // namespace game
