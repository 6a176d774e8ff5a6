#include "foundation/framework/event_mgr.h"

#include <algorithm>

#include "foundation/framework/util.h"

namespace Vessmark {

int64_t EventMgr::Add(int64_t key, std::function<void(const std::any&)> event_, int frequncy,
                      engine::Object* owner) {
    auto data = std::make_shared<EventData>();
    data->keyID = key;
    data->owner = owner;
    data->owned = owner != nullptr;
    data->frequency = frequncy;
    data->m_event = std::move(event_);
    // A random id; the rare clash with a live one is drawn again.
    do {
        data->id = Util::GenerateId();
    } while (events_id.count(data->id) != 0);
    events[key].push_back(data);
    events_id[data->id] = data;
    return data->id;
}

void EventMgr::Fire(EventData& data, const std::any& param) {
    if (data.owned && !data.owner) {
        RemoveSingle(data.id);
        return;
    }
    if (!data.m_event) return;
    if (data.frequency == 0) {
        data.m_event = nullptr;
        return;
    }
    if (data.frequency > 0) {
        // Counted before the call, so a callback that sends the key again cannot overspend it.
        --data.frequency;
        auto fn = data.m_event;
        if (data.frequency == 0) data.m_event = nullptr;
        fn(param);
        return;
    }
    auto fn = data.m_event;
    fn(param);
}

void EventMgr::Send(int key, const std::any& param) {
    auto it = events.find(key);
    if (it == events.end()) return;
    // A snapshot: callbacks add and remove registrations while the key is sent.
    auto snapshot = it->second;
    for (auto r = snapshot.rbegin(); r != snapshot.rend(); ++r) {
        // One removed by an earlier callback of this send is not called.
        if (events_id.count((*r)->id) == 0) continue;
        Fire(**r, param);
    }
}

void EventMgr::SendSingle(int64_t id, const std::any& param) {
    auto it = events_id.find(id);
    if (it == events_id.end()) return;
    auto keep = it->second;
    Fire(*keep, param);
}

void EventMgr::RemoveSingle(int64_t instanceID) {
    auto it = events_id.find(instanceID);
    if (it == events_id.end()) return;
    auto data = it->second;
    events_id.erase(it);
    auto list = events.find(data->keyID);
    if (list != events.end()) {
        auto& v = list->second;
        v.erase(std::remove(v.begin(), v.end(), data), v.end());
    }
}

void EventMgr::Remove(int key) {
    auto it = events.find(key);
    if (it == events.end()) return;
    for (auto r = it->second.rbegin(); r != it->second.rend(); ++r)
        events_id.erase((*r)->id);
    events.erase(it);
}

void EventMgr::RemoveAll() {
    events.clear();
    events_id.clear();
}

}  // namespace Vessmark
