/*
 * Turns templates into live objects and live objects back into templates. ParsePrefab reads JSON
 * text into a TemplateNode tree, Capture makes the same kind of tree from an existing object, and
 * the Instantiate overloads all end in InstantiateWith. That function works in two passes: Build
 * creates every object and component and queues the component fields, then the fields are applied
 * once the whole tree stands and has been placed. Bad components are logged and left out, so one
 * mistake does not lose the rest of the template.
 */
#include "engine/resources/prefab.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// A static inside the function is created on first use, so a kind can be registered during the
// static initialisation of another source file.
std::map<std::string, TransformKindFactory, std::less<>>& TransformKinds() {
    static std::map<std::string, TransformKindFactory, std::less<>> kinds;
    return kinds;
}

// A component whose fields still have to be read. The fields pointer leads into the TemplateNode
// being built, so that node must stay alive and unchanged until the queue is worked off.
struct PendingFields {
    Handle<Component> component;
    const TypeInfo* info;
    const nlohmann::json* fields;
};

// Creates the object for a node and then, recursively, its children, adding their components to
// one shared queue. Parents come before their children in that queue.
GameObject* Build(const TemplateNode& node, const std::string& source, Transform* parent,
                  std::vector<PendingFields>& pending) {
    GameObject* go = GameObject::Create(node.name, parent);
    go->SetLayer(node.layer);
    go->SetTag(node.tag);
    if (!node.active) go->SetActive(false);
    if (node.transform.is_object()) {
        std::string kind = node.transform.value("kind", "Transform");
        if (kind != "Transform") {
            auto& kinds = TransformKinds();
            auto it = kinds.find(kind);
            if (it == kinds.end()) {
                // An unknown kind is only logged: the object keeps the transform it has, and the
                // values are still read into it.
                Debug::LogError(fmt::format("Template '{}': unknown transform kind '{}' on '{}'", source,
                                            kind, go->transform()->Path()));
            } else {
                it->second(go);
            }
        }
        // Asks for the transform again after the factory has run, so the values go to whichever
        // transform the object has by then.
        go->transform()->ReadFields(node.transform);
    }
    auto& registry = TypeRegistry::Get();
    for (const auto& entry : node.components) {
        const TypeInfo* info = registry.Find(entry.type);
        if (!info || info->kind != TypeKind::Component || !info->newComponent) {
            Debug::LogError(fmt::format("Template '{}': unknown component type '{}' on '{}'", source,
                                        entry.type, go->transform()->Path()));
            continue;
        }
        auto component = info->newComponent();
        // Set before the component is added, so it joins the object already in its final enabled
        // state.
        component->SetEnabled(entry.enabled);
        Component* raw = go->AddComponent(std::move(component));
        pending.push_back({Handle<Component>(raw), info, &entry.fields});
    }
    for (const auto& child : node.children)
        Build(child, source, go->transform(), pending);
    return go;
}

// With a parent at (5, 0, 0), unturned and unscaled, a template position of (1, 0, 0) normally
// lands at world (6, 0, 0); with worldPositionStays it lands at (1, 0, 0). Without a parent, local
// and world values agree and nothing needs doing. Scale is left alone.
void Place(GameObject* go, bool worldPositionStays) {
    if (!worldPositionStays || !go->parent()) return;
    // The template's values were meant as world values.
    Transform* t = go->transform();
    // Both values are read before either is set, so setting the position cannot affect the
    // rotation used.
    Vector3 p = t->localPosition();
    Quaternion r = t->localRotation();
    t->SetPosition(p);
    t->SetRotation(r);
}
}  // namespace

// Registering a name again replaces the earlier factory.
void RegisterTransformKind(std::string name, TransformKindFactory factory) {
    TransformKinds()[std::move(name)] = std::move(factory);
}

// Reads leniently: an entry that is missing or of the wrong type leaves its default, mostly
// without a message. A node that is not an object is logged and comes back with defaults, and as a
// child it still takes its place in the list.
TemplateNode TemplateNode::Parse(const nlohmann::json& j, const std::string& source) {
    TemplateNode node;
    if (!j.is_object()) {
        Debug::LogError(fmt::format("Template '{}': a node must be a JSON object", source));
        return node;
    }
    auto str = [&](const char* key, std::string def) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : def;
    };
    node.name = str("name", "GameObject");
    node.tag = str("tag", "Untagged");
    if (auto it = j.find("active"); it != j.end() && it->is_boolean()) node.active = it->get<bool>();
    if (auto it = j.find("layer"); it != j.end() && it->is_number_integer()) node.layer = it->get<int>();
    // Copied unchecked; Build ignores it unless it is an object.
    if (auto it = j.find("transform"); it != j.end()) node.transform = *it;
    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) {
            Debug::LogError(
                fmt::format("Template '{}': \"components\" of '{}' must be a list", source, node.name));
        } else {
            for (const auto& c : *it) {
                // The contains test has to come first, because c is const and reading a missing
                // key of a const JSON object with [] is undefined.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    Debug::LogError(
                        fmt::format("Template '{}': a component of '{}' has no \"type\"", source, node.name));
                    continue;
                }
                ComponentEntry e;
                e.type = c["type"].get<std::string>();
                if (auto en = c.find("enabled"); en != c.end() && en->is_boolean())
                    e.enabled = en->get<bool>();
                if (auto f = c.find("fields"); f != c.end()) e.fields = *f;
                node.components.push_back(std::move(e));
            }
        }
    }
    if (auto it = j.find("children"); it != j.end() && it->is_array()) {
        for (const auto& child : *it)
            node.children.push_back(Parse(child, source));
    }
    return node;
}

// Gives null only when the text does not parse within the depth limit or its top level is not an
// object. Mistakes deeper down are logged by Parse and still give a prefab.
std::unique_ptr<Prefab> ParsePrefab(std::string_view text, const std::string& source) {
    std::string reason;
    auto j = ParseJsonWithin(text, kMaxJsonDepth, &reason);
    if (j.is_discarded() || !j.is_object()) {
        Debug::LogError(fmt::format("Template '{}' cannot be read: {}", source,
                                    j.is_discarded() ? reason : std::string("it is not a JSON object")));
        return nullptr;
    }
    auto prefab = std::make_unique<Prefab>();
    prefab->SetRoot(TemplateNode::Parse(j, source));
    return prefab;
}

// Writes the same keys that Parse reads, so a node can go through JSON and back.
nlohmann::json TemplateNode::ToJson() const {
    nlohmann::json j;
    j["name"] = name;
    j["active"] = active;
    j["layer"] = layer;
    j["tag"] = tag;
    // A node without transform data omits the key instead of writing null.
    if (!transform.is_null()) j["transform"] = transform;
    // Set to an empty array first, so the key is written even when there are no components;
    // children are treated the same way.
    j["components"] = nlohmann::json::array();
    for (const auto& c : components) {
        j["components"].push_back({{"type", c.type}, {"enabled", c.enabled}, {"fields", c.fields}});
    }
    j["children"] = nlohmann::json::array();
    for (const auto& c : children)
        j["children"].push_back(c.ToJson());
    return j;
}

namespace {
// The shared path of all Instantiate overloads. The externals are handles gathered by Capture,
// empty for a plain template, and place is an optional last adjustment of the root's position.
GameObject* InstantiateWith(const TemplateNode& node, const std::string& source, Transform* parent,
                            bool worldPositionStays, std::vector<Handle<Object>> externals,
                            const std::function<void(GameObject*)>& place = {}) {
    auto& rt = Runtime::Current();
    rt.BeginConstruct();
    GameObject* root = nullptr;
    // Catches everything so that EndConstruct is always reached and matches BeginConstruct. The
    // exception is logged and does not reach the caller.
    try {
        std::vector<PendingFields> pending;
        // If Build throws, root is still null, and null is what EndConstruct and the caller
        // receive.
        root = Build(node, source, parent, pending);
        Place(root, worldPositionStays);
        if (place) place(root);
        ReadContext ctx(source, root);
        ctx.externals() = std::move(externals);
        for (auto& p : pending) {
            // The handle reads null if the component has been destroyed in the meantime, for
            // instance while earlier fields were applied; its fields are then skipped.
            if (Component* c = p.component.get()) ApplyFields(*p.info, p.info->AddressOf(c), *p.fields, ctx);
        }
    } catch (...) {
        Debug::LogException(std::current_exception(), "while instantiating '" + source + "'");
    }
    rt.EndConstruct(root);
    return root;
}
}  // namespace

GameObject* Instantiate(const TemplateNode& node, const std::string& source, Transform* parent,
                        bool worldPositionStays) {
    return InstantiateWith(node, source, parent, worldPositionStays, {});
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
    GameObject* go = Instantiate(prefab.root(), prefab.path(), parent, worldPositionStays);
    // The clone gets this name after construction has ended, while a copy of a live object carries
    // it in the node from the start.
    if (go) go->SetName(prefab.root().name + "(Clone)");
    return go;
}

// Walks the object and its children depth first, with one WriteContext for the whole tree so that
// the externals end up in a single list.
TemplateNode Capture(const GameObject& root, WriteContext& ctx) {
    TemplateNode node;
    node.name = root.name();
    node.active = root.activeSelf();
    node.layer = root.layer();
    node.tag = root.tag();
    node.transform = nlohmann::json::object();
    // Records the kind so that Build can pick the matching factory when the copy is made.
    node.transform["kind"] = root.transform()->KindName();
    root.transform()->WriteFields(node.transform);
    auto& registry = TypeRegistry::Get();
    for (const auto& c : root.components()) {
        // typeid of the dereferenced component gives its actual class, not the Component base.
        const TypeInfo* info = registry.Find(std::type_index(typeid(*c)));
        if (!info) {
            Debug::LogError(fmt::format("Cannot copy component {} of '{}': its type is not registered",
                                        TypeNameOf(typeid(*c)), root.transform()->Path()));
            continue;
        }
        TemplateNode::ComponentEntry e;
        e.type = info->fullName;
        e.enabled = c->enabled();
        e.fields = WriteFields(*info, info->AddressOf(c.get()), ctx);
        node.components.push_back(std::move(e));
    }
    for (const auto& child : root.children())
        node.children.push_back(Capture(*child, ctx));
    return node;
}

// Copies by capturing the original into a temporary node and building from that. The node is a
// local that outlives the InstantiateWith call, as the queued field pointers require.
GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
    WriteContext wctx(&original);
    TemplateNode node = Capture(original, wctx);
    node.name = original.name() + "(Clone)";
    // Without a parent the copy stands where the original stands.
    auto place = [&](GameObject* go) {
        if (parent) return;
        // The captured transform holds local values. An original at local (1, 0, 0) under a parent
        // at (5, 0, 0), unturned and unscaled, would otherwise be copied to (1, 0, 0) instead of
        // (6, 0, 0).
        go->transform()->SetPosition(original.transform()->position());
        go->transform()->SetRotation(original.transform()->rotation());
    };
    return InstantiateWith(node, "copy of " + original.transform()->Path(), parent, worldPositionStays,
                           std::move(wctx.externals()), place);
}

}  // namespace engine
