/*
 * Carries out the guide's action steps: finding scene objects, waiting for a monster or a click,
 * placing interface nodes and saving progress. OnUpdate answers Success or Failure when a step is
 * done and Running while it has to go on. Scene objects are held through handles and fetched again
 * at each use, so a null result is tested before anything is touched. ListenButton is the one with
 * a life cycle: OnStart hooks the click, the callback changes a shared state that OnUpdate polls,
 * and OnEnd unhooks it.
 */
#include "data/save/player_data.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "foundation/framework/ui_manager.h"
#include "ui/guide/game_guide_tasks.h"
#include "world/battle/creature_manager.h"
#include "world/battle/monster.h"
#include "world/battle/story_manager.h"
#include "world/run/game_help.h"
#include "world/run/input_control.h"

namespace game::GameGuide {

namespace {

// A scene manager of the loaded scenes, never one made on demand by a look-up.
template <class T>
T* Existing() {
    // Instance() is reached only if an instance is registered or the scene search finds one.
    // Callers therefore have to handle null.
    if (!T::HasInstance() && !engine::FindObjectOfType<T>()) return nullptr;
    return T::Instance();
}

// A screen point into the interface's world: through the interface camera, or as it stands for an
// overlay canvas (screen pixels are its world units).
engine::Vector3 ScreenToInterface(engine::Vector3 screen, const engine::Camera* uiCamera) {
    return uiCamera ? uiCamera->ScreenToWorldPoint(screen) : screen;
}

// Only x and y follow the target. The node's own z is written back, so the depth of the converted
// point does not move it.
void PlaceKeepingDepth(engine::RectTransform& node, engine::Vector3 at) {
    node.SetPosition({at.x, at.y, node.position().z});
}

}  // namespace

TaskStatus FindCamera::OnUpdate() {
    engine::GameObject* go = path.empty() ? nullptr : engine::GameObject::Find(path);
    if (!go) return TaskStatus::Failure;
    engine::Camera* found = go->GetComponent<engine::Camera>();
    // Assigned before the result is known, so an object without a camera clears an earlier find.
    // If the object itself is not found, the old value stays.
    camera = engine::Handle<engine::Camera>(found);
    return found ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus FindMonter::OnUpdate() {
    CreatureManager* creatures = Existing<CreatureManager>();
    // The index is zero-based: index 2 needs at least three monsters. Too few means waiting,
    // whereas FindPanel fails at once when its panel is absent.
    if (!creatures || creatures->MonsterCount() <= index) return TaskStatus::Running;
    monster = MonsterRef(creatures->FindMonster(index));
    return TaskStatus::Success;
}

TaskStatus FindPanel::OnUpdate() {
    auto* ui = Vessmark::UIManager::Instance();
    Vessmark::BaseUI* found = ui ? ui->FindUI(panelName) : nullptr;
    if (!found) return TaskStatus::Failure;
    panel = engine::Handle<engine::GameObject>(found->gameObject());
    return TaskStatus::Success;
}

TaskStatus FindStoryMonter::OnUpdate() {
    // A story monster switched off after an earlier prologue is none.
    MonsterRef story(StoryMonstory::Monster());
    if (!story) return TaskStatus::Running;
    monster = story;
    return TaskStatus::Success;
}

TaskStatus GameObjectOrTranfrom::OnUpdate() {
    // The flag picks the direction: object to transform, or transform to object. The source field
    // is left alone and the other is overwritten, unless the source is null.
    if (toTransfrom) {
        engine::GameObject* go = gameObject.Value().get();
        if (!go) return TaskStatus::Failure;
        transform = engine::Handle<engine::Transform>(go->transform());
    } else {
        engine::Transform* t = transform.Value().get();
        if (!t) return TaskStatus::Failure;
        gameObject = engine::Handle<engine::GameObject>(t->gameObject());
    }
    return TaskStatus::Success;
}

// ---- ListenButton -------------------------------------------------------------------------------------

ListenButton::ListenButton() = default;

// Covers a task destroyed without OnEnd, whose click handler would otherwise stay on the button.
ListenButton::~ListenButton() {
    StopListening();
}

void ListenButton::OnStart() {
    StopListening();
    // Each start gets its own state object. A callback left from an earlier start refers to the
    // old one and cannot complete this run.
    listening_ = std::make_shared<Listening>();
    engine::Transform* node = btnNode.Value().get();
    engine::GameObject* go = node ? node->gameObject() : nullptr;
    if (!go || !go->GetComponent<engine::Button>()) return;  // Failure
    EventListen* relay = go->GetComponent<EventListen>();
    // A relay added here stays on the button afterwards; StopListening removes only the click
    // handler.
    if (!relay) relay = go->AddComponent<EventListen>();
    relay_ = relay;
    listening_->status = TaskStatus::Running;
    listening_->waiting = true;
    // The callback may outlive the task, so it captures neither `this` nor a strong reference: a
    // weak pointer to the state and a handle to the relay, both tested when the click comes.
    std::weak_ptr<Listening> weak = listening_;
    engine::Handle<EventListen> self(relay);
    listening_->token = relay->SetButtonClick([weak, self] {
        auto state = weak.lock();
        if (!state || !state->waiting) return;
        // Cleared first, so a further click returns early.
        state->waiting = false;
        state->status = TaskStatus::Success;
        // The token is read from the state at click time because it is stored there only after
        // SetButtonClick has returned.
        if (EventListen* r = self.get()) r->RemoveButtonClick(state->token);
    });
}

TaskStatus ListenButton::OnUpdate() {
    return listening_ ? listening_->status : TaskStatus::Failure;
}

void ListenButton::OnEnd() {
    StopListening();
}

// May run repeatedly, as OnStart, OnEnd and the destructor all call it. The status is left as it
// is, and relay_ becomes null so that a later call does not remove the handler again.
void ListenButton::StopListening() {
    if (!listening_) return;
    listening_->waiting = false;
    if (EventListen* r = relay_.get()) r->RemoveButtonClick(listening_->token);
    relay_ = nullptr;
}

// ---- the rest -----------------------------------------------------------------------------------------

TaskStatus MonstersControl::OnUpdate() {
    // Without a creature manager there is nothing to pause or resume, and the step still succeeds
    // so the guide is not held up.
    if (CreatureManager* creatures = Existing<CreatureManager>()) {
        if (pause) {
            creatures->Pause();
        } else {
            creatures->Play();
        }
    }
    return TaskStatus::Success;
}

TaskStatus ProduceMoveToTop::OnUpdate() {
    if (InputControl* input = Existing<InputControl>()) input->Top();
    return TaskStatus::Success;
}

TaskStatus RecordGuide::OnUpdate() {
    PlayerData& pd = PlayerData::Instance();
    // The guide has to be recorded before SaveAllData, or the save would go out without it.
    pd.SetGuides(WithGuide(pd.GetGuides(), type));
    pd.SaveAllData();
    return TaskStatus::Success;
}

TaskStatus SetMaskPos::OnUpdate() {
    engine::Transform* target = follow.Value().get();
    engine::RectTransform* node = uiNode.get();
    if (!target || !node) return TaskStatus::Failure;
    node->SetSizeDelta(sizeDelta);
    // The offset is given in the target's own space. The whole position is set, z included, unlike
    // the tasks that use PlaceKeepingDepth.
    node->SetPosition(target->TransformPoint({offset.x, offset.y, 0}));
    return TaskStatus::Success;
}

TaskStatus SetText::OnUpdate() {
    engine::Text* t = text.get();
    if (!t) return TaskStatus::Failure;
    t->text = content;
    return TaskStatus::Success;
}

TaskStatus SetUIPosBySenceNode::OnUpdate() {
    engine::Transform* target = follow.Value().get();
    engine::RectTransform* node = uiNode.get();
    engine::Camera* sceneCamera = fllowCamera.Value().get();
    // With no camera assigned, or one that is gone, the main camera is used.
    if (!sceneCamera) sceneCamera = engine::Camera::main();
    if (!target || !node || !sceneCamera) return TaskStatus::Failure;
    // Three steps: the offset point in the scene's world, its place on the screen, then that place
    // in the interface's world.
    const engine::Vector3 world = target->TransformPoint({offset.x, offset.y, 0});
    const engine::Vector3 screen = sceneCamera->WorldToScreenPoint(world);
    node->SetSizeDelta(sizeDelta);
    PlaceKeepingDepth(*node, ScreenToInterface(screen, uiCamera.Value().get()));
    return TaskStatus::Success;
}

TaskStatus UIFllowMonter::OnUpdate() {
    const Monster* m = monster.Value().get();
    engine::RectTransform* node = uiNode.get();
    engine::Camera* main = engine::Camera::main();
    if (!m || !node || !main) return TaskStatus::Failure;
    const engine::Vector3 drawn = GameHelp::ConvertCoord3To2(m->transform()->position());
    PlaceKeepingDepth(*node, ScreenToInterface(main->WorldToScreenPoint(drawn), uiCamera.Value().get()));
    // Never succeeds: the node is placed again at each update, until the monster, the node or the
    // main camera is gone and the task fails.
    return TaskStatus::Running;
}

// The hooks of Test only log their own names, so the log shows the order in which they are called.
// OnUpdate succeeds the first time.
void Test::OnAwake() {
    engine::Debug::Log("OnAwake");
}
void Test::OnStart() {
    engine::Debug::Log("OnStart");
}
TaskStatus Test::OnUpdate() {
    engine::Debug::Log("OnUpdate");
    return TaskStatus::Success;
}
void Test::OnEnd() {
    engine::Debug::Log("OnEnd");
}
void Test::OnReset() {
    engine::Debug::Log("OnReset");
}

}  // namespace game::GameGuide
