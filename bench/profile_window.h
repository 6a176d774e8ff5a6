// Marks a benchmark's measured loop for callgrind, so a profile counts the measured frames and nothing of
// the set-up and warm-up: run the program as
//   valgrind --tool=callgrind --collect-atstart=no build/default/bench/<name> --benchmark_filter=<case>
// and read the instructions a frame as the inclusive cost of engine::Runtime::Step over its calls. Outside
// valgrind (or without its headers) the marks cost nothing worth measuring.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define MINECASTLE_CALLGRIND_TOGGLE() CALLGRIND_TOGGLE_COLLECT
#else
#define MINECASTLE_CALLGRIND_TOGGLE() ((void)0)
#endif

namespace bench {

// Collection is on while one lives.
class ProfileWindow {
public:
    ProfileWindow() { MINECASTLE_CALLGRIND_TOGGLE(); }
    ~ProfileWindow() { MINECASTLE_CALLGRIND_TOGGLE(); }
    ProfileWindow(const ProfileWindow&) = delete;
    ProfileWindow& operator=(const ProfileWindow&) = delete;
};

}  // namespace bench
