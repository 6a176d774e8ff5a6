/*
 * Keeps one listener list per animator in a service of the current runtime and hands the lists out
 * as shared pointers. Adding goes through Make, which creates a list on demand; looking up and
 * removing go through Find, which creates none. Destroyed animators and listener objects are
 * noticed through engine handles at the next use, not at the moment they die.
 */
#include "world/presentation/anim_state_event_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/runtime.h"

namespace game {

// Returns a copy, so a caller can walk it while listeners are added or removed. Entries of
// destroyed objects stay in items_, so Count may exceed this result's size.
std::vector<IAnimStateEventListener*> AnimStateListenerList::Live() const {
    std::vector<IAnimStateEventListener*> out;
    out.reserve(items_.size());
    for (const auto& i : items_) {
        // A listener that is no engine object has no handle to show its death, so it must be
        // removed before it is destroyed.
        if (!i.isObject || i.object.get()) out.push_back(i.listener);
    }
    return out;
}

bool AnimStateListenerList::Contains(const IAnimStateEventListener* listener) const {
    return std::any_of(items_.begin(), items_.end(), [&](const Item& i) { return i.listener == listener; });
}

void AnimStateListenerList::Add(IAnimStateEventListener* listener) {
    if (!listener || Contains(listener)) return;
    // Cast while the listener is alive; isObject later tells a plain listener's empty handle from
    // one whose object has died.
    auto* object = dynamic_cast<engine::Object*>(listener);
    items_.push_back({listener, engine::Handle<engine::Object>(object), object != nullptr});
}

void AnimStateListenerList::Remove(const IAnimStateEventListener* listener) {
    std::erase_if(items_, [&](const Item& i) { return i.listener == listener; });
}

namespace {

// listenerMap: the lists of this run's animators.
class AnimStateListeners : public engine::RuntimeService {
public:
    explicit AnimStateListeners(engine::Runtime&) {}

    std::shared_ptr<AnimStateListenerList> Find(const engine::Animator* animator) {
        auto it = map_.find(animator);
        if (it == map_.end()) return nullptr;
        // An animator made where a destroyed one was does not inherit its list.
        if (!it->second.animator.get()) {
            // Drops only the map's share; a dispatcher still holding the list keeps it alive.
            map_.erase(it);
            return nullptr;
        }
        return it->second.list;
    }
    std::shared_ptr<AnimStateListenerList> Make(engine::Animator* animator) {
        if (auto found = Find(animator)) return found;
        auto list = std::make_shared<AnimStateListenerList>();
        map_[animator] = {engine::Handle<engine::Animator>(animator), list};
        return list;
    }

private:
    struct Entry {
        engine::Handle<engine::Animator> animator;
        std::shared_ptr<AnimStateListenerList> list;
    };
    std::map<const engine::Animator*, Entry> map_;
};

AnimStateListeners& Listeners() {
    return engine::Runtime::Current().Service<AnimStateListeners>();
}

}  // namespace

std::shared_ptr<AnimStateListenerList> AnimStateEventManager::GetListeners(const engine::Animator* animator) {
    if (!animator) return nullptr;
    return Listeners().Find(animator);
}

void AnimStateEventManager::AddListener(engine::Animator* animator, IAnimStateEventListener* listener) {
    if (!animator || !listener) return;
    Listeners().Make(animator)->Add(listener);
}

void AnimStateEventManager::RemoveListener(engine::Animator* animator, IAnimStateEventListener* listener) {
    if (!animator) return;
    if (auto list = Listeners().Find(animator)) list->Remove(listener);
}

}  // namespace game
