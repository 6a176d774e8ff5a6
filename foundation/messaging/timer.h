// Delayed and repeating actions on the game clock (scaled time: nothing becomes due while the time scale
// is 0). Due timers fire from the manager's per-frame hook, at most once per frame each; the next due time
// counts from the frame in which a timer fired. Ids start at 1 and are never reused; 0 means "no timer".
//
//   int id = Timer::Instance()->AddTimer(3.4f, [this] { Reborn(); });
//   Timer::Instance()->RemoveTimer(id);
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "foundation/utility/singleton.h"

namespace game {

class Timer : public MonoSingleton<Timer> {
public:
    using Action = std::function<void()>;
    using ArgAction = std::function<void(const std::any&)>;

    struct Info {
        float time = 0;     // due, in game seconds
        int32_t count = 1;  // firings left; 1: the next one is the last; 0 or less: until removed
        float delayed = 0;  // seconds between firings
        Action func;
        ArgAction func1;
        std::any arg;
    };

    // Each returns the new timer's id, or 0 (nothing added) when the action is null.
    int AddTimer(float delayed, Action func);
    int AddTimer(float delayed, int32_t count, Action func);
    int AddTimer(float delayed, ArgAction func, std::any arg);
    int AddTimer(float delayed, int32_t count, ArgAction func, std::any arg);
    // True when the timer existed.
    bool RemoveTimer(int id);

    // For tests and tools.
    const Info* Find(int id) const;
    size_t Count() const { return infos.size(); }

protected:
    void Update() override;

private:
    int Add(Info info);

    std::map<int, Info> infos;
    std::vector<int> temp;
    int id = 0;
};

}  // namespace game
