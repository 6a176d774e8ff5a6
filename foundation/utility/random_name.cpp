/*
 * Draws names without repeats from a compiled-in pool that may itself hold duplicates, which is
 * why the distinct count is worked out once at construction and caps each request.
 */
#include "foundation/utility/random_name.h"

#include <algorithm>
#include <set>
#include <unordered_set>

#include "engine/time/random.h"

namespace game {

namespace {
const char* const kNames[] = {
#include "random_names.inc"
};
}  // namespace

RandomName::RandomName() : allName_(std::begin(kNames), std::end(kNames)) {
    distinct_ = std::set<std::string>(allName_.begin(), allName_.end()).size();
}

std::vector<std::string> RandomName::GetRandomName(int num) const {
    std::vector<std::string> result;
    if (num <= 0 || allName_.empty()) return result;
    // Without the cap the draw below never ends once every distinct name is taken.
    const size_t wanted = std::min(static_cast<size_t>(num), distinct_);
    std::unordered_set<std::string> taken;
    const int size = static_cast<int>(allName_.size());
    while (result.size() < wanted) {
        // Takes the first free name from a random start onwards, without wrapping. With 5 names
        // and a start of 3, if 3 and 4 are taken the outer loop draws a new start.
        for (int i = engine::Random::Range(0, size); i < size; ++i) {
            if (taken.insert(allName_[static_cast<size_t>(i)]).second) {
                result.push_back(allName_[static_cast<size_t>(i)]);
                break;
            }
        }
    }
    return result;
}

}  // namespace game
