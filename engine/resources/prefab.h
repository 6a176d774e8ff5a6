// Object-tree templates and instancing.
//
// Template format (one JSON object a node):
//   {
//     "name": "Toast", "active": true, "layer": 5, "tag": "Untagged",
//     "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1]},
//     "components": [ {"type": "Toast", "enabled": true, "fields": {"tip": {"ref": "Tip"}}} ],
//     "children": [ ... ]
//   }
// "transform" may name another kind: {"kind": "RectTransform", ...its fields}.
// References inside a template: {"ref": "Tip/Label"} (an object by path from the root, "" for the root),
// {"ref": "Tip/Label", "component": "Text"} (a component on it), {"res": "UI/Icon/gold"} (a resource).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/resources/resources.h"

namespace engine {

struct TemplateNode {
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    nlohmann::json transform;  // null: identity
    struct ComponentEntry {
        std::string type;
        bool enabled = true;
        nlohmann::json fields;
    };
    std::vector<ComponentEntry> components;
    std::vector<TemplateNode> children;

    static TemplateNode Parse(const nlohmann::json& j, const std::string& source);
    nlohmann::json ToJson() const;
};

class Prefab : public Asset {
public:
    const TemplateNode& root() const { return root_; }
    void SetRoot(TemplateNode root) { root_ = std::move(root); }

private:
    TemplateNode root_;
};

// A template from its text (what the loader reads from <path>.json). Null, with an error naming the source,
// when the text is not a JSON object or nests deeper than kMaxJsonDepth (engine/core/json_depth.h).
std::unique_ptr<Prefab> ParsePrefab(std::string_view text, const std::string& source);

// Kinds of transform a template can name ({"kind": "RectTransform"}); the factory swaps the object's
// transform.
using TransformKindFactory = std::function<void(GameObject*)>;
void RegisterTransformKind(std::string name, TransformKindFactory factory);

// Builds a template under `parent` (the active scene's root when null). The whole tree exists before any
// creation hook runs. Unknown component types and fields are reported on the error log naming the template;
// the object is built without them.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const TemplateNode& node, const std::string& source, Transform* parent = nullptr,
                        bool worldPositionStays = false);
// Copies a live object tree (its registered fields; references inside the tree point into the copy,
// references outside stay as they are). The copy's name gets "(Clone)".
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                        bool worldPositionStays = false);

template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
    // The copy's component is the one of the same kind at the same place among its kind.
    const GameObject* src = component.gameObject();
    auto before = src->template GetComponents<T>();
    size_t index = 0;
    while (index < before.size() && before[index] != &component)
        ++index;
    GameObject* copy = Instantiate(*src, parent, worldPositionStays);
    if (!copy) return nullptr;
    auto after = copy->template GetComponents<T>();
    return index < after.size() ? after[index] : nullptr;
}

// The template form of a live object tree.
TemplateNode Capture(const GameObject& root, class WriteContext& ctx);

}  // namespace engine
