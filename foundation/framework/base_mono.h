// Framework component bases: BaseMono announces its creation, start and destruction; EventMono also drops
// its framework event registrations when it is destroyed.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/delegate.h"

namespace Vessmark {

class BaseMono : public engine::Component {
public:
    engine::Event<> OnStartEvt;
    engine::Event<> OnDestroyEvt;
    engine::Event<> OnAwakeEvt;

protected:
    void Start() override;
    void Awake() override;
    void OnDestroy() override;
};

class EventMono : public BaseMono {
public:
    // Registers with EventMgr under the key for unlimited calls; the id is remembered and returned.
    int64_t AddGlobalEvent(int evtId, std::function<void(const std::any&)> act);
    void RemoveGlobalEvent(int64_t id);
    const std::vector<int64_t>& globalEvents() const { return _globalEvent; }

protected:
    // Raises OnDestroyEvt, then removes every remembered registration.
    void OnDestroy() override;

private:
    std::vector<int64_t> _globalEvent;
};

}  // namespace Vessmark
