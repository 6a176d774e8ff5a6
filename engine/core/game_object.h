// Scene objects: a name, active flags, a layer and tag, a transform, ordered children and components.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class GameObject;
class Scene;

namespace detail {
// A number never handed out before in this process: marks a change that caches compare against.
uint64_t NextChangeStamp();
// Records which per-frame hooks the component's class overrides (component.h).
template <class T>
void MarkFrameHooks(T* component);
// Equal to the last bit (so -0 differs from 0 and a NaN equals itself): what a kept value compares by.
// For values made of floats only (no padding).
template <class T>
bool SameBits(const T& a, const T& b) {
    using Bytes = std::array<unsigned char, sizeof(T)>;
    return std::bit_cast<Bytes>(a) == std::bit_cast<Bytes>(b);
}
}  // namespace detail

// Position, rotation and scale relative to the parent, and the hierarchy around the object.
// Lives and dies with its object; a Handle<Transform> knows when it is gone.
//
// The world position, rotation and scale are kept: a change of the local values, of the parent (or of any
// ancestor's values) marks the subtree stale, and the next read recomputes them from the parent chain, so a
// kept value is always exactly what a fresh computation gives. worldStamp() tells caches built on top
// (collider bounds, the interface's screen rectangles) that something they depend on changed.
//
// hasChanged() is the change mark for game code: every change that marks the subtree stale (local values,
// parent, a rect transform's anchors, pivot, size or anchored position) sets it on the transform and all its
// descendants; a set to the value already held sets nothing. Readers clear it (SetHasChanged(false)); the
// engine never does. A new transform starts marked.
class Transform : public Object {
public:
    explicit Transform(GameObject* owner);
    ~Transform() override = default;

    GameObject* gameObject() const { return owner_; }
    const std::string& name() const override;

    // Hierarchy.
    inline Transform* parent() const;
    Transform* root() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by name or by path "a/b/c", inactive ones included; null when there is none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform* ancestor) const;
    // "a/b/c" from the root of the hierarchy.
    std::string Path() const;

    // Local values.
    Vector3 localPosition() const { return localPosition_; }
    virtual void SetLocalPosition(Vector3 p) { Assign(localPosition_, p); }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) { Assign(localRotation_, q); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { Assign(localRotation_, Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { Assign(localScale_, s); }

    // World values (through the parent chain; no skew), kept until something above or here changes.
    Vector3 position() const {
        EnsureWorld();
        return worldPosition_;
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const {
        EnsureWorld();
        return worldRotation_;
    }
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const {
        EnsureWorld();
        return worldScale_;
    }
    // Changes whenever this transform's world values (or, for a rect transform, its rectangle) may have
    // changed, through its own change or an ancestor's. Reading it brings the kept values up to date, so a
    // cache that stores it after reading sees every later change.
    uint64_t worldStamp() const;

    // The change mark (see above).
    bool hasChanged() const { return changed_; }
    void SetHasChanged(bool changed);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    // Turns the object so that its right axis points along `dir` (in the x-y plane, like 2D sprites).
    void SetRight(Vector3 dir);
    // Turns the object so that its forward axis points along `dir`, up kept as near world up as it can.
    void SetForward(Vector3 dir) { SetRotation(Quaternion::LookRotation(dir)); }
    // Local to world through the parent chain (exactly what TransformPoint does), and its inverse (exactly
    // InverseTransformPoint: a zero scale maps to 0).
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return rotation().Inverse() * world; }
    void Translate(Vector3 delta) { SetPosition(position() + delta); }

    // Template form of the transform (kind-specific fields included).
    virtual const char* KindName() const { return "Transform"; }
    virtual void WriteFields(nlohmann::json& out) const;
    virtual void ReadFields(const nlohmann::json& in);
    // Called after the parent changed (rect transforms recompute against the new parent).
    virtual void OnParentChanged() {}

protected:
    void CopyLocalFrom(const Transform& other) {
        localPosition_ = other.localPosition_;
        localRotation_ = other.localRotation_;
        localScale_ = other.localScale_;
    }
    // The kept world values of this subtree are out of date (a rect transform calls it when its rectangle
    // changes, since the children's rectangles follow it).
    void MarkWorldStale();
    friend class GameObject;

private:
    template <class V>
    void Assign(V& field, const V& value) {
        if (detail::SameBits(field, value)) return;
        field = value;
        MarkWorldStale();
    }
    void EnsureWorld() const {
        if (worldStale_) RecomputeWorld();
    }
    void RecomputeWorld() const;

    GameObject* owner_;
    // Kept world values; a stale transform has only stale descendants. The stamp lives on the object
    // (GameObject::transformStamp).
    mutable bool worldStale_ = true;
    // The change mark, and whether every transform of the subtree carries it: marking stops at a transform
    // that is stale with a marked subtree, and clearing a mark clears this on the ancestors.
    bool changed_ = true;
    bool changedSubtree_ = true;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_ = Vector3::one();
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_ = Vector3::one();
};

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // The first active object with that name in the loaded scenes; a path "a/b" starts at a root.
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    Scene* scene() const { return scene_; }

    Transform* transform() const { return transform_.get(); }
    // Swaps the transform for another kind (for example a rect transform), keeping the local values.
    template <class T>
    T* ReplaceTransform() {
        if (auto* t = dynamic_cast<T*>(transform_.get())) return t;
        auto next = std::make_unique<T>(this);
        next->CopyLocalFrom(*transform_);
        T* raw = next.get();
        transform_ = std::move(next);
        TransformReplaced();
        return raw;
    }

    // Components.
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        detail::MarkFrameHooks(raw);
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_) {
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parent_) {
            if (auto* t = g->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Hierarchy (mirrored by Transform).
    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }

    // Records that the structure of this object's tree changed (objects made, destroyed, moved or
    // reordered; active flags; components added, removed, enabled or disabled), so views kept of the tree
    // (the interface's drawing list) are rebuilt. The engine calls it; its root carries the mark.
    void MarkTreeChanged();
    // On a root object: changes whenever the structure of its tree changed.
    uint64_t treeStamp() const { return treeStamp_; }
    // The transform's worldStamp() as it stands, without bringing the kept values up to date: a value read
    // from worldStamp() earlier is still current exactly when this equals it. Kept beside the layer, so a
    // query over many objects reads both at once.
    uint64_t transformStamp() const { return transformStamp_; }

private:
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void SetParentInternal(GameObject* parent, int index);
    // The children's world values and the tree's views follow the new transform.
    void TransformReplaced();
    void UpdateActiveInHierarchy();
    void DestroyNow() override;

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (const auto& child : children_)
            child->template CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    // Side by side, as queries and moves read them together: the layer, the transform's stamp, the parent.
    int layer_ = 0;
    uint64_t transformStamp_ = 0;
    GameObject* parent_ = nullptr;
    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
    Scene* scene_ = nullptr;
    uint64_t treeStamp_ = detail::NextChangeStamp();

    friend class Transform;
    friend class Runtime;
    friend class Scene;
};

inline Transform* Transform::parent() const {
    return owner_->parent_ ? owner_->parent_->transform() : nullptr;
}

}  // namespace engine
