// The framework event hub: callbacks under 64-bit keys, each with a number of calls left.
// The framework uses one key: the language change, 1000001.
//
// A send calls the key's registrations present when it began, the newest first; one removed by an earlier
// callback of the send is skipped. A registration made with an owner (an engine object) ends with it: once
// the owner is destroyed the registration is skipped and removed, never called.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "foundation/utility/singleton.h"

namespace Vessmark {

class EventMgr : public NormalSingleScript<EventMgr> {
public:
    struct EventData {
        std::function<void(const std::any&)> m_event;  // empty once exhausted
        int32_t frequency = -1;                        // calls left; negative: unlimited
        int64_t id = 0;
        int64_t keyID = 0;
        engine::Handle<engine::Object> owner;  // when `owned`, the registration ends with it
        bool owned = false;
    };

    // Returns the new registration's id.
    int64_t Add(int64_t key, std::function<void(const std::any&)> event_, int frequncy = -1,
                engine::Object* owner = nullptr);
    // Fires the key's registrations, the newest first.
    void Send(int key, const std::any& param = {});
    void SendSingle(int64_t id, const std::any& param = {});
    void RemoveSingle(int64_t instanceID);
    void Remove(int key);
    void RemoveAll();

    // key → its registrations in order of adding; id → its registration.
    std::map<int64_t, std::vector<std::shared_ptr<EventData>>> events;
    std::map<int64_t, std::shared_ptr<EventData>> events_id;

private:
    // Fires, unless the owner is gone: then the registration is removed.
    void Fire(EventData& data, const std::any& param);
};

}  // namespace Vessmark
