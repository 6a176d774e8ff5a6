// Sprites higher on the screen drawn in front of lower ones: each enabled ObjectSort joins SortManger, and
// the first of them to ask in a frame renumbers everyone's sorting order by world Y (lowest Y gets 0).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/renderer.h"
#include "foundation/utility/singleton.h"

namespace game {

class ObjectSort;

class SortManger : public Singleton<SortManger> {
public:
    // A non-null component not yet listed.
    void Add(ObjectSort* sort);
    void Remove(ObjectSort* sort);
    // At most once per frame.
    void SortObjects();
    // 1 when a's world Y is greater than b's, -1 when smaller, 0 when equal (NaN counts as lowest).
    static int Compare(const ObjectSort* a, const ObjectSort* b);

    const std::vector<engine::Handle<ObjectSort>>& stageObjectList() const { return stageObjectList_; }
    int lastFrame() const { return lastFrame_; }

private:
    std::vector<engine::Handle<ObjectSort>> stageObjectList_;
    int lastFrame_ = -1;
};

class ObjectSort : public engine::Component {
public:
    std::string layerNmae;                    // the sorting layer name
    engine::Handle<engine::Renderer> render;  // its own object's renderer when not set

    void OnSort(int sort);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace game
