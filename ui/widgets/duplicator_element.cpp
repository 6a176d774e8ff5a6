/*
 * Shows a set number of elements by reusing a pool of template copies. Both getters run Perform
 * first, so asking for the elements also creates, shows or hides them. The pool is cloneObjects:
 * slot i keeps its copy between runs, so lowering the count and raising it again makes no new
 * objects while the copies live.
 */
#include "ui/widgets/duplicator_element.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/resources/prefab.h"
#include "engine/ui/rect_transform.h"
#include "foundation/utility/text_format.h"

namespace game {

void DuplicatorElement::SetCloneCount(int count) {
    cloneCount = count;
    lastObj = nullptr;
}

bool DuplicatorElement::TemplateCounts() const {
    engine::GameObject* t = templateObject.get();
    return useTemplate && t && t->scene() && !t->scene()->name().empty();
}

void DuplicatorElement::Perform() {
    engine::GameObject* original = templateObject.get();
    if (!original) return;
    int n = std::max(0, cloneCount);
    if (n < 1 || !TemplateCounts()) {
        original->SetActive(false);
    } else {
        original->SetActive(!hideInitial);
        // The template fills one place itself: a cloneCount of 3 needs 2 copies here, but 3 when
        // the template does not count.
        --n;
    }
    engine::Transform* parent = parentTrans.get();
    if (!parent) parent = transform();
    for (int i = 0; i < n; ++i) {
        auto index = static_cast<size_t>(i);
        if (index < cloneObjects.size() && cloneObjects[index].get()) {
            cloneObjects[index].get()->SetActive(true);
            continue;
        }
        engine::GameObject* copy = engine::Instantiate(*original, parent, false);
        if (!copy) continue;
        engine::Transform* t = copy->transform();
        t->SetLocalScale(engine::Vector3::one());
        t->SetLocalRotation(engine::Quaternion::identity());
        t->SetLocalPosition(engine::Vector3::zero());
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->SetAnchoredPosition({0, 0});
        copy->SetName(FormatText(templateName.empty() ? std::string("Element_{0}") : templateName, i));
        copy->SetActive(!hideInitial);
        // A slot whose copy was destroyed is refilled in place, which keeps the pool in index
        // order.
        if (index < cloneObjects.size()) {
            cloneObjects[index] = copy;
        } else {
            cloneObjects.emplace_back(copy);
        }
    }
    // n cannot be negative here, since it is clamped at 0 and lowered only from 1 or more, so the
    // cast does not wrap. With n at 2 and 5 slots, slots 2 to 4 are hidden.
    for (size_t i = static_cast<size_t>(n); i < cloneObjects.size(); ++i) {
        if (engine::GameObject* surplus = cloneObjects[i].get()) surplus->SetActive(false);
    }
    lastObj = original;
}

std::vector<engine::GameObject*> DuplicatorElement::GetCloneObjects() {
    Perform();
    std::vector<engine::GameObject*> out;
    if (TemplateCounts()) out.push_back(templateObject.get());
    for (const auto& h : cloneObjects) {
        if (engine::GameObject* g = h.get()) out.push_back(g);
    }
    return out;
}

engine::GameObject* DuplicatorElement::GetCloneObject() {
    Perform();
    if (TemplateCounts()) return templateObject.get();
    for (const auto& h : cloneObjects) {
        if (engine::GameObject* g = h.get()) return g;
    }
    return nullptr;
}

void DuplicatorElement::Awake() {
    if (awakeExecute) Perform();
}

void DuplicatorElement::Update() {
    SetEnabled(false);
}

}  // namespace game
