/*
 * Holds the enabled colliders of a runtime and turns changes in 2D trigger overlaps into enter and
 * exit calls. The installer makes the world a service of a Runtime, and its constructor publishes
 * it for Get and hooks Step into the Physics phase. Step compares the pairs overlapping now with
 * those of the previous step, stores the new set, then passes exits and after them enters to
 * Deliver.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"

namespace engine {

namespace {
// The live runtime's world (there is one runtime at a time), kept for the queries' sake.
PhysicsWorld* g_world = nullptr;
}  // namespace

ENGINE_REGISTRATION(PhysicsWorld) {
    Runtime::AddModuleInstaller([](Runtime& rt) { rt.Service<PhysicsWorld>(); });
}

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime) {
    g_world = this;
    // The hook captures this, so its id is kept for the destructor to remove it.
    hook_ = runtime_.AddPhaseHook(Phase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    // Another world may have published itself since; its pointer must stay.
    if (g_world == this) g_world = nullptr;
    if (Runtime::Exists()) runtime_.RemovePhaseHook(hook_);
}

PhysicsWorld& PhysicsWorld::Get() {
    Runtime& rt = Runtime::Current();
    return g_world ? *g_world : rt.Service<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider* c) {
    auto same = [c](const ColliderEntry& e) { return e.collider == c; };
    // A second entry would make queries report the collider twice. The cast to BoxCollider is paid
    // once here, so queries can read the pointer.
    if (std::find_if(colliders_.begin(), colliders_.end(), same) == colliders_.end())
        colliders_.push_back({c, dynamic_cast<const BoxCollider*>(c), c->gameObject()});
}
void PhysicsWorld::Remove(Collider* c) {
    std::erase_if(colliders_, [c](const ColliderEntry& e) { return e.collider == c; });
}
void PhysicsWorld::Add(Collider2D* c) {
    if (std::find(colliders2D_.begin(), colliders2D_.end(), c) == colliders2D_.end())
        colliders2D_.push_back(c);
}
void PhysicsWorld::Remove(Collider2D* c) {
    std::erase(colliders2D_, c);
}

void PhysicsWorld::Deliver(Collider2D* self, Collider2D* other, bool enter) {
    if (!self) return;
    GameObject* go = self->gameObject();
    // Listeners are collected as handles before any is called, since a handler may change the
    // component list being walked.
    std::vector<Handle<Component>> targets;
    for (const auto& c : go->components()) {
        if (dynamic_cast<TriggerListener2D*>(c.get())) targets.emplace_back(c.get());
    }
    Handle<Collider2D> otherHandle(other);
    for (const auto& h : targets) {
        Component* c = h.get();
        // An earlier handler may have destroyed or disabled this listener.
        if (!c || !c->isActiveAndEnabled()) continue;
        auto* listener = dynamic_cast<TriggerListener2D*>(c);
        // Resolved again for each listener, as the other collider may be gone by now; handlers
        // must be ready for null.
        Collider2D* o = otherHandle.get();
        Runtime::Current().Guard(c, enter ? "OnTriggerEnter2D" : "OnTriggerExit2D", [&] {
            if (enter) {
                listener->OnTriggerEnter2D(o);
            } else {
                listener->OnTriggerExit2D(o);
            }
        });
    }
}

void PhysicsWorld::Step() {
    const size_t n = colliders2D_.size();
    // World polygons are built once per step and reused: 4 colliders make 6 pairs but need 4
    // polygons.
    std::vector<std::vector<Vector2>> shapes(n);
    for (size_t i = 0; i < n; ++i)
        colliders2D_[i]->WorldPolygon(shapes[i]);

    std::vector<Contact> now;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            Collider2D* a = colliders2D_[i];
            Collider2D* b = colliders2D_[j];
            if (!a->isTrigger && !b->isTrigger) continue;
            if (a->gameObject() == b->gameObject()) continue;
            if (!geometry::PolygonsOverlap(shapes[i], shapes[j])) continue;
            // One order per pair, whatever the enable order.
            if (a->GetInstanceID() > b->GetInstanceID()) std::swap(a, b);
            now.push_back({Handle<Collider2D>(a), Handle<Collider2D>(b)});
        }
    }
    std::vector<Contact> entered, exited;
    // With A-B and B-C before and B-C and C-D now, C-D enters, A-B exits and B-C sends nothing.
    for (const auto& c : now) {
        if (std::find(contacts_.begin(), contacts_.end(), c) == contacts_.end()) entered.push_back(c);
    }
    for (const auto& c : contacts_) {
        if (std::find(now.begin(), now.end(), c) == now.end()) exited.push_back(c);
    }
    contacts_ = std::move(now);
    // Handlers may switch colliders off or destroy them: everything below goes through handles.
    for (const auto& c : exited) {
        Deliver(c.a.get(), c.b.get(), false);
        Deliver(c.b.get(), c.a.get(), false);
    }
    for (const auto& c : entered) {
        Deliver(c.a.get(), c.b.get(), true);
        Deliver(c.b.get(), c.a.get(), true);
    }
}

}  // namespace engine
