// Fills a parent with a configured number of copies of a template object, for repeated interface elements
// laid out in a template (no game template carries it yet).
//
// Perform: nothing without a template. n = max(0, cloneCount). The template counts as an element when
// useTemplate is set and it belongs to a scene with a name: then it is shown (unless hideInitial) and n
// falls by one; otherwise, or when n is below 1, it is hidden. Copies 0 .. n-1 go under parentTrans (its
// own object when unset): a live copy is shown, a missing one made by instancing the template, placed at
// local position 0, rotation none and scale 1 (anchored position 0 for a rectangle), named templateName
// formatted with its index ("Element_{0}" when templateName is empty), shown unless hideInitial. Copies from
// index n on are hidden, never destroyed. It runs when the component wakes (awakeExecute) and the component
// switches itself off in its first frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class DuplicatorElement : public engine::Component {
public:
    bool awakeExecute = true;
    engine::Handle<engine::GameObject> templateObject;
    engine::Handle<engine::Transform> parentTrans;
    std::string templateName;
    bool useTemplate = true;
    int cloneCount = 1;
    bool hideInitial = false;
    std::vector<engine::Handle<engine::GameObject>> cloneObjects;
    engine::Handle<engine::GameObject> lastObj;

    int CloneCount() const { return cloneCount; }
    // A changed count clears lastObj, so the next build starts from the template again.
    void SetCloneCount(int count);

    void Perform();
    // After Perform: the template (when it counts) and then the copies; empty when there are none.
    std::vector<engine::GameObject*> GetCloneObjects();
    // After Perform: the template when it counts, else the first copy (null when there is none).
    engine::GameObject* GetCloneObject();
    engine::GameObject* GetTemplateObject() const { return templateObject.get(); }
    const std::string& TemplateName() const { return templateName; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool TemplateCounts() const;
};

}  // namespace game
