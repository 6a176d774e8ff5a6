// Distinct player names for the leaderboard, drawn from a fixed pool (content/names/RandomName.json).
#pragma once

#include <string>
#include <vector>

#include "foundation/utility/singleton.h"

namespace game {

class RandomName : public Singleton<RandomName> {
public:
    RandomName();

    // `num` distinct names in the order drawn; a request for more names than the pool holds distinct ones
    // gives every distinct name.
    std::vector<std::string> GetRandomName(int num) const;

    // The pool; a name may occur more than once.
    const std::vector<std::string>& allName() const { return allName_; }
    size_t DistinctCount() const { return distinct_; }

private:
    std::vector<std::string> allName_;
    size_t distinct_ = 0;
};

}  // namespace game
