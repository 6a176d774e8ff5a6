/*
 * Turns component lifecycle hooks into events and records global registrations by id so that
 * destruction can remove them.
 */
#include "foundation/framework/base_mono.h"

#include <algorithm>

#include "foundation/framework/event_mgr.h"

namespace Vessmark {

void BaseMono::Start() {
    OnStartEvt.Invoke();
}
void BaseMono::Awake() {
    OnAwakeEvt.Invoke();
}
void BaseMono::OnDestroy() {
    OnDestroyEvt.Invoke();
}

int64_t EventMono::AddGlobalEvent(int evtId, std::function<void(const std::any&)> act) {
    int64_t id = EventMgr::Instance().Add(static_cast<int64_t>(evtId), std::move(act), -1, this);
    _globalEvent.push_back(id);
    return id;
}

void EventMono::RemoveGlobalEvent(int64_t id) {
    auto it = std::find(_globalEvent.begin(), _globalEvent.end(), id);
    // An id not listed here still goes to EventMgr.
    if (it != _globalEvent.end()) _globalEvent.erase(it);
    EventMgr::Instance().RemoveSingle(id);
}

void EventMono::OnDestroy() {
    OnDestroyEvt.Invoke();
    // Taken after the event, so registrations its handlers add go too; RemoveGlobalEvent cannot
    // disturb a loop over this local list.
    auto ids = std::move(_globalEvent);
    _globalEvent.clear();
    for (int64_t id : ids)
        EventMgr::Instance().RemoveSingle(id);
}

}  // namespace Vessmark
