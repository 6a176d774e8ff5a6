// The game's own behaviour-tree tasks for the tutorial (namespace GameGuide, registered as
// "GameGuide.<name>"). Fields are parameters set in the tree data.
//
// Conditions (Success when the test holds, else Failure):
//   CastleDeadCondition         the castle exists and has fallen
//   CastleLevelCondition        castleMinLevel <= castle level < castleMaxLevel
//   DiamondCondition            diamonds >= diamond
//   DollarCondition             the cash total (hundredths) == dollar
//   GoldCondition               gold >= gold
//   HasHeroCondition            unlocked heroes >= num
//   HeroDebrisCondition         hero heroID's unlock fragments >= num
//   HeroSynthesizeCondition     hero heroID's unlock fragments >= the fragments its unlock needs
//   HighestUnlockLevelCondition the highest shaft unlocked in this life == line
//   LevelCondition              playerMinLevel <= player level < playerMaxLevel
//   MonsterCondition            the shared monster's hit points <= hp; Failure when it is none (never set,
//                               gone, or its object handed out again)
//   PanelOpenCondition          no shown panel is named in exclude and every name in showList is shown
//   StoryCondition              the story flag is 1 when isComplate, else 0
//   ToTop                       always; first jumps the mine view to shaft 1
//
// Actions:
//   FindCamera            camera = the camera of the scene object at path; Failure without one
//   FindMonter            Running while no more than index ordinary monsters are counted; then monster =
//                         the registry's monster at index, Success
//   FindPanel             panel = the object of the live panel named panelName; Failure without one
//   FindStoryMonter       Running until the story monster is on the field; then monster = it, Success
//   GameObjectOrTranfrom  toTransfrom: transform = gameObject's transform, else gameObject = transform's
//                         object; Failure when the source is empty
//   ListenButton          Failure at once when btnNode holds no button; else Running until that button is
//                         clicked (its own handlers run as well), then Success. The click reaches the task
//                         through the object's EventListen; the action does nothing once the task ended,
//                         and the task's end clears it while it is still its own
//   MonstersControl       pause: the waves stop spawning; else they start again from group 1; Success
//   ProduceMoveToTop      the mine view jumps to the top; Success
//   RecordGuide           the saved guide mask ORed with type; Success
//   SetMaskPos            uiNode's size = sizeDelta, its position = follow's local point offset in world
//                         space; Failure without follow or uiNode
//   SetText               text's text = content; Failure without a text
//   SetUIPosBySenceNode   follow's local point offset to the screen through fllowCamera (empty: the main
//                         camera), back to the world through uiCamera (empty: screen pixels are world
//                         units, the overlay canvases' convention); uiNode gets that x and y and
//                         sizeDelta, keeping its z; Failure without follow, uiNode or a camera
//   UIFllowMonter         Failure when the monster is none; else uiNode follows its drawn position (ground
//                         projection, main camera, uiCamera as above), Running every tick
//   Test                  writes each hook's name to the log; Success
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bt/task.h"
#include "engine/bt/variable.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/messaging/event_listen.h"
#include "ui/guide/guide_type.h"
#include "ui/guide/guide_variables.h"

namespace game::GameGuide {

using engine::bt::TaskStatus;
using SharedGameObject = engine::bt::Shared<engine::Handle<engine::GameObject>>;
using SharedTransform = engine::bt::Shared<engine::Handle<engine::Transform>>;

// ---- conditions ---------------------------------------------------------------------------------------

class CastleDeadCondition : public engine::bt::Conditional {
protected:
    TaskStatus OnUpdate() override;
};

class CastleLevelCondition : public engine::bt::Conditional {
public:
    int castleMinLevel = 0;
    int castleMaxLevel = 0;

protected:
    TaskStatus OnUpdate() override;
};

class DiamondCondition : public engine::bt::Conditional {
public:
    int diamond = 0;

protected:
    TaskStatus OnUpdate() override;
};

class DollarCondition : public engine::bt::Conditional {
public:
    int dollar = 0;

protected:
    TaskStatus OnUpdate() override;
};

class GoldCondition : public engine::bt::Conditional {
public:
    double gold = 0;

protected:
    TaskStatus OnUpdate() override;
};

class HasHeroCondition : public engine::bt::Conditional {
public:
    int num = 0;

protected:
    TaskStatus OnUpdate() override;
};

class HeroDebrisCondition : public engine::bt::Conditional {
public:
    int heroID = 0;
    int num = 0;

protected:
    TaskStatus OnUpdate() override;
};

class HeroSynthesizeCondition : public engine::bt::Conditional {
public:
    int heroID = 0;

protected:
    TaskStatus OnUpdate() override;
};

class HighestUnlockLevelCondition : public engine::bt::Conditional {
public:
    int line = 0;

protected:
    TaskStatus OnUpdate() override;
};

class LevelCondition : public engine::bt::Conditional {
public:
    int playerMinLevel = 0;
    int playerMaxLevel = 0;

protected:
    TaskStatus OnUpdate() override;
};

class MonsterCondition : public engine::bt::Conditional {
public:
    int hp = 0;
    SharedMonster monster;

protected:
    TaskStatus OnUpdate() override;
};

class PanelOpenCondition : public engine::bt::Conditional {
public:
    std::vector<std::string> exclude;
    std::vector<std::string> showList;

protected:
    TaskStatus OnUpdate() override;
};

class StoryCondition : public engine::bt::Conditional {
public:
    bool isComplate = false;

protected:
    TaskStatus OnUpdate() override;
};

class ToTop : public engine::bt::Conditional {
protected:
    TaskStatus OnUpdate() override;
};

// ---- actions ------------------------------------------------------------------------------------------

class FindCamera : public engine::bt::Action {
public:
    std::string path;
    SharedCamera camera;

protected:
    TaskStatus OnUpdate() override;
};

class FindMonter : public engine::bt::Action {
public:
    int index = 0;
    SharedMonster monster;

protected:
    TaskStatus OnUpdate() override;
};

class FindPanel : public engine::bt::Action {
public:
    std::string panelName;
    SharedGameObject panel;

protected:
    TaskStatus OnUpdate() override;
};

class FindStoryMonter : public engine::bt::Action {
public:
    SharedMonster monster;

protected:
    TaskStatus OnUpdate() override;
};

class GameObjectOrTranfrom : public engine::bt::Action {
public:
    SharedGameObject gameObject;
    SharedTransform transform;
    bool toTransfrom = false;

protected:
    TaskStatus OnUpdate() override;
};

class ListenButton : public engine::bt::Action {
public:
    SharedTransform btnNode;

    ListenButton();
    ~ListenButton() override;

protected:
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;

private:
    // Shared with the relay's action, which holds it weakly: a click after the task is gone finds nothing.
    struct Listening {
        TaskStatus status = TaskStatus::Failure;
        bool waiting = false;
        EventListen::Token token = 0;
    };
    void StopListening();
    std::shared_ptr<Listening> listening_;
    engine::Handle<EventListen> relay_;
};

class MonstersControl : public engine::bt::Action {
public:
    bool pause = false;

protected:
    TaskStatus OnUpdate() override;
};

class ProduceMoveToTop : public engine::bt::Action {
protected:
    TaskStatus OnUpdate() override;
};

class RecordGuide : public engine::bt::Action {
public:
    GuideType type = GuideType::None;

protected:
    TaskStatus OnUpdate() override;
};

class SetMaskPos : public engine::bt::Action {
public:
    SharedTransform follow;
    engine::Vector2 sizeDelta;
    engine::Vector2 offset;
    engine::Handle<engine::RectTransform> uiNode;

protected:
    TaskStatus OnUpdate() override;
};

class SetText : public engine::bt::Action {
public:
    engine::Handle<engine::Text> text;
    std::string content;

protected:
    TaskStatus OnUpdate() override;
};

class SetUIPosBySenceNode : public engine::bt::Action {
public:
    SharedTransform follow;
    SharedCamera fllowCamera;
    engine::Vector2 sizeDelta;
    engine::Vector2 offset;
    engine::Handle<engine::RectTransform> uiNode;
    SharedCamera uiCamera;

protected:
    TaskStatus OnUpdate() override;
};

class UIFllowMonter : public engine::bt::Action {
public:
    SharedMonster monster;
    engine::Handle<engine::RectTransform> uiNode;
    SharedCamera uiCamera;

protected:
    TaskStatus OnUpdate() override;
};

class Test : public engine::bt::Action {
public:
    SharedTransform btnNode;
    engine::Handle<engine::Button> btn;
    TaskStatus taskStatus = TaskStatus::Inactive;

protected:
    void OnAwake() override;
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void OnEnd() override;
    void OnReset() override;
};

}  // namespace game::GameGuide
