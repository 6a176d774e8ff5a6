#include "foundation/messaging/timer.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"

namespace game {

int Timer::AddTimer(float delayed, Action func) {
    return AddTimer(delayed, 1, std::move(func));
}

int Timer::AddTimer(float delayed, int32_t count, Action func) {
    if (!func) return 0;
    Info info;
    info.count = count;
    info.delayed = delayed;
    info.func = std::move(func);
    return Add(std::move(info));
}

int Timer::AddTimer(float delayed, ArgAction func, std::any arg) {
    return AddTimer(delayed, 1, std::move(func), std::move(arg));
}

int Timer::AddTimer(float delayed, int32_t count, ArgAction func, std::any arg) {
    if (!func) return 0;
    Info info;
    info.count = count;
    info.delayed = delayed;
    info.func1 = std::move(func);
    info.arg = std::move(arg);
    return Add(std::move(info));
}

int Timer::Add(Info info) {
    info.time = engine::Time::time() + info.delayed;
    ++id;
    infos.emplace(id, std::move(info));
    return id;
}

bool Timer::RemoveTimer(int timerId) {
    return infos.erase(timerId) > 0;
}

const Timer::Info* Timer::Find(int timerId) const {
    auto it = infos.find(timerId);
    return it == infos.end() ? nullptr : &it->second;
}

void Timer::Update() {
    const float now = engine::Time::time();
    for (const auto& [timerId, info] : infos) {
        if (info.time <= now) temp.push_back(timerId);
    }
    for (int timerId : temp) {
        auto it = infos.find(timerId);
        if (it == infos.end()) continue;  // removed by an earlier action of this frame
        // The action may remove its own timer: it runs from here, not from the map.
        Action func = std::move(it->second.func);
        ArgAction func1 = std::move(it->second.func1);
        std::any arg = std::move(it->second.arg);
        try {
            if (func) {
                func();
            } else if (func1) {
                func1(arg);
            }
        } catch (...) {
            // A failing action still counts as fired, so it is not fired again for the same due time.
            engine::Debug::LogException(std::current_exception(), "Timer action");
        }
        it = infos.find(timerId);
        if (it == infos.end()) continue;  // its action removed it
        Info& info = it->second;
        if (info.count == 1) {
            infos.erase(it);
            continue;
        }
        info.func = std::move(func);
        info.func1 = std::move(func1);
        info.arg = std::move(arg);
        if (info.count > 1) --info.count;  // an unlimited count stays as it is
        info.time = now + info.delayed;
    }
    temp.clear();
}

}  // namespace game

ENGINE_REGISTRATION(GameTimer) {
    engine::TypeRegistry::Get().Component<game::Timer>("Timer");
}
