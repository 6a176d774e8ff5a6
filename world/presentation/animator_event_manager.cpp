/*
 * Relays a named animation event to scene-set and run-time listeners. AnimationStringEvent walks
 * the cells and OnEvent runs each matching one, while the add calls reach their cell through
 * CellFor, which makes it if needed. A dispatch works on copies of what the cell holds, so
 * listeners may add, remove or raise events while it runs.
 */
#include "world/presentation/animator_event_manager.h"

#include <algorithm>

#include "engine/core/registry.h"

namespace game {

// Run-time listeners. Each dispatch calls a snapshot; an entry taken out before its turn is skipped.
class AnimatorEventManager::EventCell::Listeners {
public:
    void Add(Action action) {
        // An empty action is dropped here.
        if (action) items_.push_back(std::make_shared<Item>(Item{std::move(action)}));
    }
    void RemoveAll(const Action& action) {
        std::erase_if(items_, [&](const std::shared_ptr<Item>& i) {
            if (!(i->action == action)) return false;
            // A running snapshot still holds the item after it leaves the list; this flag is what
            // stops the call.
            i->live = false;
            return true;
        });
    }
    // Once listeners leave the list just before they run (so an event raised inside one does not call it
    // again).
    void Invoke(bool once) {
        auto snapshot = items_;
        for (const auto& item : snapshot) {
            if (!item->live) continue;
            if (once) {
                // Marked and erased before the call. Example: with A and B listed, A raises the
                // event again; the inner call runs only B and clears its flag, and the outer loop
                // then skips B. The erase goes by item, not by action, so an action added twice
                // loses one entry per call.
                item->live = false;
                std::erase(items_, item);
            }
            item->action();
        }
    }
    size_t Count() const { return items_.size(); }

private:
    struct Item {
        Action action;
        bool live = true;
    };
    std::vector<std::shared_ptr<Item>> items_;
};

AnimatorEventManager::EventCell::EventCell()
    : once_(std::make_shared<Listeners>()), general_(std::make_shared<Listeners>()) {}

AnimatorEventManager::EventCell::EventCell(const EventCell& other)
    : eventName(other.eventName),
      onceEvent(other.onceEvent),
      generalEvent(other.generalEvent),
      once_(std::make_shared<Listeners>(*other.once_)),
      general_(std::make_shared<Listeners>(*other.general_)) {}

AnimatorEventManager::EventCell& AnimatorEventManager::EventCell::operator=(const EventCell& other) {
    // The temporary is copied in full and then moved in, so a copy that throws leaves this cell as
    // it was.
    if (this != &other) *this = EventCell(other);
    return *this;
}

AnimatorEventManager::EventCell::~EventCell() = default;

void AnimatorEventManager::EventCell::OnEvent() {
    // Listeners may add cells, moving this one: work on what it holds now.
    auto once = once_;
    auto general = general_;
    // Copied because these events sit inside the cell itself, which moves when eventList grows.
    engine::PersistentEvent sceneOnce = onceEvent;
    engine::PersistentEvent sceneGeneral = generalEvent;
    sceneOnce.Invoke();
    once->Invoke(true);
    sceneGeneral.Invoke();
    general->Invoke(false);
}

void AnimatorEventManager::EventCell::AddOnce(Action action) {
    once_->Add(std::move(action));
}

void AnimatorEventManager::EventCell::AddGeneral(Action action) {
    general_->Add(std::move(action));
}

void AnimatorEventManager::EventCell::Remove(const Action& action) {
    once_->RemoveAll(action);
    general_->RemoveAll(action);
}

size_t AnimatorEventManager::EventCell::onceListenerCount() const {
    return once_->Count();
}

size_t AnimatorEventManager::EventCell::generalListenerCount() const {
    return general_->Count();
}

AnimatorEventManager::EventCell* AnimatorEventManager::FindeEventCell(std::string_view name) {
    for (auto& cell : eventList) {
        if (cell.IsEventMatch(name)) return &cell;
    }
    return nullptr;
}

AnimatorEventManager::EventCell& AnimatorEventManager::CellFor(const std::string& eventName) {
    if (EventCell* cell = FindeEventCell(eventName)) return *cell;
    // Growing the vector can move every cell, so the returned reference holds only until the next
    // one is added.
    EventCell& made = eventList.emplace_back();
    made.eventName = eventName;
    return made;
}

void AnimatorEventManager::AddGeneralEvent(const std::string& eventName, Action action) {
    if (eventName.empty()) return;
    // The cell is made before the action is looked at, so an empty action still leaves a cell of
    // that name.
    CellFor(eventName).AddGeneral(std::move(action));
}

void AnimatorEventManager::AddOnceEvent(const std::string& eventName, Action action) {
    if (eventName.empty()) return;
    CellFor(eventName).AddOnce(std::move(action));
}

void AnimatorEventManager::RemoveEvent(const std::string& eventName, const Action& action) {
    // An unknown name makes no cell, and a cell left without listeners stays in the list.
    if (EventCell* cell = FindeEventCell(eventName)) cell->Remove(action);
}

void AnimatorEventManager::AnimationStringEvent(const std::string& name) {
    // Checked once, before the loop: a listener that disables the component does not stop the
    // cells still to come.
    if (!isActiveAndEnabled()) return;
    // By index: a listener may add cells.
    for (size_t i = 0; i < eventList.size(); ++i) {
        if (eventList[i].IsEventMatch(name)) eventList[i].OnEvent();
    }
}

}  // namespace game

ENGINE_REGISTRATION(GameAnimatorEventManager) {
    auto& r = engine::TypeRegistry::Get();
    using Cell = game::AnimatorEventManager::EventCell;
    // Only the name and the scene-set events are fields; run-time listeners are not part of a
    // template.
    r.Record<Cell>("AnimatorEventManager.EventCell")
        .Field("eventName", &Cell::eventName)
        .Field("onceEvent", &Cell::onceEvent)
        .Field("generalEvent", &Cell::generalEvent);
    r.Component<game::AnimationEventManager>("AnimationEventManager")
        .Method("AnimationStringEvent", 1,
                [](game::AnimationEventManager& m, const std::vector<std::string>& a) {
                    m.AnimationStringEvent(a.at(0));
                });
    r.Component<game::AnimatorEventManager>("AnimatorEventManager")
        .Base<game::AnimationEventManager>()
        .Field("eventList", &game::AnimatorEventManager::eventList);
}
