// The colliders of one runtime, and its per-frame trigger step. Game code uses Physics and Physics2D.
// Every runtime makes its world when it is built, so the trigger step is the first Phase::Physics hook.
#pragma once

#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class BoxCollider;
class Collider;
class Collider2D;
class GameObject;

// A 3D collider with what a query reads first, side by side so the reads do not wait on each other: its
// object (fixed for a component's life) and the box behind it (null for other kinds).
struct ColliderEntry {
    Collider* collider;
    const BoxCollider* box;
    const GameObject* owner;
};

class PhysicsWorld : public RuntimeService {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The live runtime's world.
    static PhysicsWorld& Get();

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Collider2D* c);
    void Remove(Collider2D* c);
    // In the order they were enabled.
    const std::vector<ColliderEntry>& colliders() const { return colliders_; }
    const std::vector<Collider2D*>& colliders2D() const { return colliders2D_; }

    // The frame's physics step: trigger enter and exit.
    void Step();
    // Contacts seen by the last step (for tests and tools).
    size_t ContactCount() const { return contacts_.size(); }

private:
    struct Contact {
        Handle<Collider2D> a, b;
        bool operator==(const Contact& o) const { return a == o.a && b == o.b; }
    };
    static void Deliver(Collider2D* self, Collider2D* other, bool enter);

    Runtime& runtime_;
    int hook_ = 0;

    std::vector<ColliderEntry> colliders_;
    std::vector<Collider2D*> colliders2D_;
    std::vector<Contact> contacts_;
};

}  // namespace engine
