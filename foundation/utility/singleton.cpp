/*
 * Collects the reset callbacks that plain singletons hand over when made, and runs and forgets
 * them on request.
 */
#include "foundation/utility/singleton.h"

namespace game {

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}
}  // namespace

void SingletonRegistry::Add(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAllForTests() {
    // The list is moved out before the run, so a reset that adds a callback does not change the
    // vector being walked.
    auto resets = std::move(Resets());
    Resets().clear();
    for (auto& r : resets)
        r();
}

}  // namespace game
