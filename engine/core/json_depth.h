// Nesting limits for JSON that comes from files a player or an author can change (the save file,
// templates, data assets). Copying, writing and applying a value recurse once a level, so a value nested
// deeper than the limit is refused before anything walks it; parsing and destroying do not recurse.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Far beyond what the game writes or an author means (templates and saves nest a dozen levels), far
// below what the stack allows.
inline constexpr int kMaxJsonDepth = 128;

// Parses `text`; a text that is not JSON, or that nests arrays and objects deeper than `maxDepth`, gives a
// discarded value, and `reason` (when given) says which.
nlohmann::json ParseJsonWithin(std::string_view text, int maxDepth = kMaxJsonDepth,
                               std::string* reason = nullptr);

// The nesting depth of a value (a number 0, [] and [1] 1, [[]] 2), found without recursion; the count
// stops once it passes `limit`.
int JsonDepth(const nlohmann::json& value, int limit = kMaxJsonDepth);

}  // namespace engine
