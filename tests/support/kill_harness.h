// Kills a writer process at random moments, many times, to show that what it writes survives.
#pragma once

#include <functional>

namespace testing_support {

// For each round: forks a child that runs `writeOnce` in a loop; once the child reports its first complete
// write, the parent waits a random time below `maxDelayMicros`, kills it with SIGKILL, and calls
// `check(round)`. Returns false when a child could not be started.
bool KillDuringWrites(int rounds, const std::function<void()>& writeOnce,
                      const std::function<void(int)>& check, unsigned seed = 99,
                      unsigned maxDelayMicros = 20000);

}  // namespace testing_support
