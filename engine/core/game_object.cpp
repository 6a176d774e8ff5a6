/*
 * Keeps the tree of scene objects and the world placement derived from it. Parents own their
 * children and a scene owns its roots, so moving an object hands its unique_ptr from one sibling
 * list to another, and its scene, active flags and stamps are brought in line around that move.
 * Local values are the source: changing one marks the subtree stale, and the next world read
 * recomputes from the ancestors. Structural changes stamp the root of the tree instead. Root
 * lists, waking and enabling go through the current Runtime.
 */
#include "engine/core/game_object.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// A zero divisor gives 0 on that axis instead of infinity or NaN: (6, 4, 5) by (2, 0, 1) gives (3,
// 0, 5).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}

// The cross product and 1 + dot form a quaternion for the turn that only needs scaling to unit
// length. Right (1, 0, 0) to up (0, 1, 0) gives (0, 0, 1, 1), then about (0, 0, 0.707, 0.707), a
// quarter turn about z.
Quaternion FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    float dot = Vector3::Dot(a, b);
    if (dot > 0.999999f) return Quaternion::identity();
    // Near opposite, the cross product and 1 + dot both approach zero, so the division by n below
    // would break down. SetRight passes the x axis as `from`, which is at right angles to up, so a
    // half turn about up reverses it.
    if (dot < -0.999999f) {
        // Opposite: turn half way round the up axis (or the forward axis when along up).
        Vector3 axis = std::fabs(a.y) < 0.99f ? Vector3::up() : Vector3::forward();
        return Quaternion::AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    Quaternion q{c.x, c.y, c.z, 1.0f + dot};
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Anything but an array of at least two elements gives `def`. Two elements are enough, with z read
// as 0 and not as def.z: [2, 3] gives (2, 3, 0). An element that is not a number makes get throw.
Vector3 ReadVec3(const nlohmann::json& j, Vector3 def) {
    if (!j.is_array() || j.size() < 2) return def;
    return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
}
}  // namespace

namespace detail {
uint64_t NextChangeStamp() {
    // One runtime at a time, on the game thread: a plain counter.
    static uint64_t next = 0;
    // Counting starts at 1, so a field still holding 0 has never been stamped.
    return ++next;
}
}  // namespace detail

// ---- Transform -------------------------------------------------------------------------------------

const std::string& Transform::name() const {
    return owner_->name();
}

Transform* Transform::root() const {
    const GameObject* g = owner_;
    while (g->parent_)
        g = g->parent_;
    return g->transform();
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return owner_->children_[static_cast<size_t>(index)]->transform();
}

// Walks down one path part at a time, taking the first child with a matching name. It does not
// back up: if two children are called "a" and only the second holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* current = owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Leading, trailing and doubled slashes make empty parts, which are skipped, so "/a//b"
        // finds the same object as "a/b".
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name() == part) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    // A path without any real part never leaves the owner, and that counts as not found.
    return current == owner_ ? nullptr : current->transform();
}

std::string Transform::Path() const {
    std::vector<const std::string*> names;
    for (const GameObject* g = owner_; g; g = g->parent_)
        names.push_back(&g->name());
    std::string path;
    // The names were gathered from this object upwards, so they are joined in reverse.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += **it;
    }
    return path;
}

// A transform counts as a child of itself, which lets SetParent refuse both itself and its
// descendants with one test.
bool Transform::IsChildOf(const Transform* ancestor) const {
    if (!ancestor) return false;
    for (const Transform* t = this; t; t = t->parent()) {
        if (t == ancestor) return true;
    }
    return false;
}

namespace {
// The list an object sits in: its parent's children or its scene's roots.
std::vector<std::unique_ptr<GameObject>>* SiblingList(GameObject* go, Scene* scene) {
    // The accessors only give const lists; the cast lets SetSiblingIndex reorder them in place.
    if (go->parent()) return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&go->parent()->children());
    if (!scene) return nullptr;
    return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&scene->roots());
}
}  // namespace

int Transform::GetSiblingIndex() const {
    auto* list = SiblingList(owner_, owner_->scene_);
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == owner_) return static_cast<int>(i);
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto* list = SiblingList(owner_, owner_->scene_);
    if (!list) return;
    int from = GetSiblingIndex();
    int last = static_cast<int>(list->size()) - 1;
    // Clamping lets callers pass any number, which is how SetAsLastSibling gets by with one far
    // too large.
    index = std::clamp(index, 0, last);
    if (index == from) return;
    auto owned = std::move((*list)[static_cast<size_t>(from)]);
    // Erasing first makes `index` the final position. Moving A from 0 to 2 in A B C D leaves B C
    // D, and inserting at 2 gives B C A D. At most `index` equals the shortened size, which
    // inserts at the end.
    list->erase(list->begin() + from);
    list->insert(list->begin() + index, std::move(owned));
    if (owner_->parent_) {
        owner_->MarkTreeChanged();
    } else {
        // The order of roots is the order of their trees.
        for (const auto& r : *list)
            r->treeStamp_ = detail::NextChangeStamp();
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}
void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = owner_;
    GameObject* target = newParent ? newParent->owner_ : nullptr;
    // Nothing to do when the parent stays the same, except for a parentless object without a
    // scene, which goes on so that it can be attached as a root.
    if (target == go->parent_) {
        if (target || go->scene_) return;
    }
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot make \"" + go->name() + "\" a child of its own descendant");
        return;
    }
    // World values must be read before the move: SetParentInternal marks them stale, and a later
    // read would already use the new parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    go->SetParentInternal(target, -1);
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // Dividing by the new parent's world scale keeps the size: world scale 1 under a parent of
        // scale 2 becomes local scale 0.5. A parent axis of zero gives 0.
        Assign(localScale_, SafeDivide(ws, ps));
    }
    OnParentChanged();
}

namespace {
// A transform that only moves: no turn and a scale of exactly one, compared as bits (a zero axis with
// negative zeros takes the general road, which gives it the same result).
uint32_t Bits(float f) {
    return std::bit_cast<uint32_t>(f);
}
// The three axis parts are joined with OR, so a single test shows that all of them are exactly +0.
bool OnlyMoves(const Quaternion& r, const Vector3& s) {
    const uint32_t one = Bits(1.0f);
    return (Bits(r.x) | Bits(r.y) | Bits(r.z)) == 0 && Bits(r.w) == one && Bits(s.x) == one &&
           Bits(s.y) == one && Bits(s.z) == one;
}
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// What a turn with a zero axis gives a finite point, to the bit: the point itself with -0 read as +0.
// A scale of one multiplies and divides to the same bits, so only-moving levels skip both.
Vector3 UnturnedPoint(Vector3 v) {
    return {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
}
// Deep enough for any scene we build; a deeper chain does its upper part first.
constexpr int kChainBuffer = 32;

// One level of the chain, each way.
Vector3 LocalToParent(const Transform& t, Vector3 local) {
    const Quaternion r = t.localRotation();
    const Vector3 s = t.localScale();
    // Infinite or NaN points take the full arithmetic, because a zero axis part times infinity
    // gives NaN there, which this shortcut would not reproduce.
    if (OnlyMoves(r, s) && Finite(local)) return UnturnedPoint(local) + t.localPosition();
    return r * Vector3::Scale(s, local) + t.localPosition();
}
// Undoes LocalToParent in reverse order: offset, turn, then scale. With offset 10 and scale 2 on x
// and no turn, local 3 goes up to 16, and here (16 - 10) / 2 gives 3 again.
Vector3 ParentToLocal(const Transform& t, Vector3 p) {
    const Quaternion r = t.localRotation();
    const Vector3 s = t.localScale();
    const Vector3 d = p - t.localPosition();
    if (OnlyMoves(r, s) && Finite(d)) return UnturnedPoint(d);
    return SafeDivide(r.Inverse() * d, s);
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Each level in turn, from this one up.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent())
        p = LocalToParent(*t, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Each level in turn, from the root down.
    const Transform* chain[kChainBuffer];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kChainBuffer; t = t->parent())
        chain[n++] = t;
    // When the buffer fills, `t` is the first transform that did not fit, and the recursive call
    // brings the point into its space. In a chain of 40, the upper 8 levels are done there and the
    // lower 32 in the loop below.
    Vector3 p = t ? t->InverseTransformPoint(world) : world;
    while (n > 0)
        p = ParentToLocal(*chain[--n], p);
    return p;
}

Transform::Transform(GameObject* owner) : owner_(owner) {
    // This writes into a GameObject that is still being constructed, so transformStamp_ must stay
    // declared before transform_; otherwise its initializer would overwrite the stamp.
    owner_->transformStamp_ = detail::NextChangeStamp();
}

uint64_t Transform::worldStamp() const {
    // A transform that is already stale gets no new stamp when marked again. Refreshing it here
    // ensures that the next change makes it stale anew and so moves the stamp past the value
    // returned.
    EnsureWorld();
    return owner_->transformStamp_;
}

void Transform::MarkWorldStale() {
    // Stopping here is sound only because stale means the whole subtree is stale and
    // changedSubtree_ means all of it is marked. If a reader has cleared a mark below, the walk
    // goes on to set it again, without a new stamp for transforms that are still stale.
    if (worldStale_ && changedSubtree_) return;
    if (!worldStale_) {
        worldStale_ = true;
        owner_->transformStamp_ = detail::NextChangeStamp();
    }
    changed_ = true;
    changedSubtree_ = true;
    for (const auto& child : owner_->children_)
        child->transform()->MarkWorldStale();
}

void Transform::SetHasChanged(bool changed) {
    changed_ = changed;
    // Setting the mark touches this transform alone. changedSubtree_ stays as it was, since the
    // descendants may not carry the mark.
    if (changed) return;
    // This subtree, and with it every one above, no longer carries the mark throughout.
    for (Transform* t = this; t && t->changedSubtree_; t = t->parent())
        t->changedSubtree_ = false;
}

void Transform::RecomputeWorld() const {
    // The same arithmetic as a walk up the chain, so a kept value equals a fresh one to the last bit.
    if (Transform* par = parent()) {
        worldPosition_ = par->TransformPoint(localPosition_);
        // Reading the parent's rotation refreshes the parent first, and through it the ancestors
        // above, so a fresh transform never sits below a stale one.
        worldRotation_ = par->rotation() * localRotation_;
        worldScale_ = Vector3::Scale(par->lossyScale(), localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldStale_ = false;
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    // Goes through the virtual setter and not Assign, so that a derived transform with its own
    // SetLocalPosition takes part.
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    // Taking the parent's turn off on the left leaves the local part: under a parent at 90
    // degrees, a world turn of 120 about the same axis is stored as 30.
    Assign(localRotation_, par ? par->rotation().Inverse() * q : q);
}

void Transform::SetRight(Vector3 dir) {
    SetRotation(FromToRotation(Vector3::right(), dir));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    Transform* par = parent();
    return par ? par->localToWorldMatrix() * local : local;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    Vector3 inverseScale = SafeDivide(Vector3::one(), localScale_);
    // The inverse of translate, rotate, scale is the three inverses in opposite order. For the
    // same reason the parent's inverse goes on the right below, while localToWorldMatrix puts the
    // parent on the left.
    Matrix4x4 local = Matrix4x4::Scale(inverseScale) * Matrix4x4::Rotate(localRotation_.Inverse()) *
                      Matrix4x4::Translate(-localPosition_);
    Transform* par = parent();
    return par ? local * par->worldToLocalMatrix() : local;
}

void Transform::WriteFields(nlohmann::json& out) const {
    out["position"] = {localPosition_.x, localPosition_.y, localPosition_.z};
    out["rotation"] = {localRotation_.x, localRotation_.y, localRotation_.z, localRotation_.w};
    out["scale"] = {localScale_.x, localScale_.y, localScale_.z};
}

// Absent fields keep their current values. Rotation has two forms: four numbers are a quaternion
// in x, y, z, w order, while anything else is read as Euler angles, so [0, 0, 90] is a turn about
// z.
void Transform::ReadFields(const nlohmann::json& in) {
    if (!in.is_object()) return;
    if (in.contains("position")) localPosition_ = ReadVec3(in["position"], localPosition_);
    if (in.contains("rotation")) {
        const auto& r = in["rotation"];
        if (r.is_array() && r.size() == 4) {
            localRotation_ = {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
        } else {
            localRotation_ = Quaternion::Euler(ReadVec3(r, Vector3::zero()));
        }
    }
    if (in.contains("scale")) localScale_ = ReadVec3(in["scale"], localScale_);
    // The fields above are written directly and not through Assign, so one mark at the end covers
    // them all, even when no value changed.
    MarkWorldStale();
}

// ---- GameObject ------------------------------------------------------------------------------------

GameObject::GameObject(std::string name)
    : name_(std::move(name)), transform_(std::make_unique<Transform>(this)) {}

GameObject::~GameObject() {
    // Children first, then components; the transform last (handles to it answer null from here on).
    children_.clear();
    // Clearing here, before the members are destroyed, lets component destructors run while the
    // transform still exists.
    components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto& rt = Runtime::Current();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        go->parent_ = p;
        go->scene_ = p->scene_;
        p->children_.push_back(std::move(owned));
    } else {
        rt.AttachRoot(rt.sceneForNewRoots(), std::move(owned));
    }
    // Needs parent_ to be set already. The flag starts false, and no Activate call follows because
    // a new object has no components to wake.
    go->activeInHierarchy_ = go->activeSelf_ && (!go->parent_ || go->parent_->activeInHierarchy_);
    go->MarkTreeChanged();
    return go;
}

// A name with a slash inside is a path from a root, tried on every root of that name. A single
// name is searched through whole trees, or among roots only when it starts with a slash: "/A" does
// not match an A that has a parent.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    auto& rt = Runtime::Current();
    bool rooted = !nameOrPath.empty() && nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = nameOrPath.substr(0, slash);
        std::string_view rest = nameOrPath.substr(slash + 1);
        for (const auto& scene : rt.scenes()) {
            for (const auto& r : scene->roots()) {
                if (r->name() != rootName) continue;
                Transform* t = r->transform()->Find(rest);
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        }
        return nullptr;
    }
    std::vector<const GameObject*> stack;
    for (const auto& scene : rt.scenes()) {
        // Pushed in reverse so that the first root, and below the first child, is popped first.
        // The result is the first match in depth-first order.
        for (auto it = scene->roots().rbegin(); it != scene->roots().rend(); ++it)
            stack.push_back(it->get());
        while (!stack.empty()) {
            const GameObject* g = stack.back();
            stack.pop_back();
            // Dropping an inactive object skips its whole subtree, as nothing below it can be
            // active in the hierarchy.
            if (!g->activeInHierarchy_) continue;
            if (g->name_ == nameOrPath && (!rooted || !g->parent_)) return const_cast<GameObject*>(g);
            for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it)
                stack.push_back(it->get());
        }
    }
    return nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    MarkTreeChanged();
    bool was = activeInHierarchy_;
    UpdateActiveInHierarchy();
    auto& rt = Runtime::Current();
    // The runtime is called only when the effective state flips, after the whole subtree has its
    // new flags. Under an inactive parent, SetActive(true) changes activeSelf_ and nothing is
    // woken.
    if (!was && activeInHierarchy_) rt.Activate(this);
    if (was && !activeInHierarchy_) rt.Deactivate(this);
}

void GameObject::UpdateActiveInHierarchy() {
    // The parent's flag must be settled before its children are visited, since each child reads
    // it.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (const auto& child : children_)
        child->UpdateActiveInHierarchy();
}

void GameObject::SetParentInternal(GameObject* parent, int index) {
    auto& rt = Runtime::Current();
    // Stamps the tree being left, while parent_ still leads to its root; the second call further
    // down stamps the tree joined.
    MarkTreeChanged();
    std::unique_ptr<GameObject> owned;
    if (parent_) {
        auto& kids = parent_->children_;
        auto it = std::find_if(kids.begin(), kids.end(), [this](const auto& p) { return p.get() == this; });
        // `owned` keeps the object alive between the two lists. Being in parent_'s children is a
        // precondition of the search, so parent_ and children_ must change together.
        owned = std::move(*it);
        kids.erase(it);
    } else {
        owned = rt.DetachRoot(this);
    }
    if (!owned) return;
    Scene* oldScene = scene_;
    bool was = activeInHierarchy_;
    if (parent) {
        parent_ = parent;
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = parent->scene_;
            for (const auto& c : g->children_)
                stack.push_back(c.get());
        }
        auto& kids = parent->children_;
        // A negative index, or one past the end, appends. The index counts siblings after the
        // removal above, which matters when the parent stays the same.
        if (index < 0 || index >= static_cast<int>(kids.size())) {
            kids.push_back(std::move(owned));
        } else {
            kids.insert(kids.begin() + index, std::move(owned));
        }
    } else {
        parent_ = nullptr;
        rt.AttachRoot(oldScene ? oldScene : rt.sceneForNewRoots(), std::move(owned));
    }
    MarkTreeChanged();
    // Must follow the change of parent_, as the next world read goes through the new parent.
    transform_->MarkWorldStale();
    UpdateActiveInHierarchy();
    if (!was && activeInHierarchy_) rt.Activate(this);
    if (was && !activeInHierarchy_) rt.Deactivate(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::MarkTreeChanged() {
    GameObject* root = this;
    while (root->parent_)
        root = root->parent_;
    // Only the root is stamped, so a view of the tree has a single number to compare however deep
    // the change was.
    root->treeStamp_ = detail::NextChangeStamp();
}

void GameObject::TransformReplaced() {
    // The new transform already starts stale and marked, so MarkWorldStale on it would return at
    // once and never reach the children. They are marked directly.
    for (const auto& child : children_)
        child->transform_->MarkWorldStale();
    MarkTreeChanged();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    auto& rt = Runtime::Current();
    Component* raw = c.get();
    // The owner link must be in place before the runtime registers or wakes the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    MarkTreeChanged();
    rt.RegisterComponent(raw);
    if (activeInHierarchy_ && !rt.Constructing()) {
        Handle<Component> h(raw);
        rt.Wake(raw);
        // Waking can run code that destroys or disables the component or deactivates the object,
        // so all three are checked again. The handle is tested first because `raw` may no longer
        // be valid.
        if (h && raw->enabled_ && activeInHierarchy_) rt.EnableComponent(raw);
    }
}

void GameObject::DestroyNow() {
    Runtime::Current().DestroyGameObject(this);
}

}  // namespace engine
