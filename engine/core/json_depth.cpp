/*
 * Keeps JSON within a nesting limit in two ways: text is checked while the parser reads it, and a
 * value already built is measured with a worklist instead of recursion. Both count containers
 * only, so a scalar adds no depth.
 */
#include "engine/core/json_depth.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <fmt/format.h>

namespace engine {

nlohmann::json ParseJsonWithin(std::string_view text, int maxDepth, std::string* reason) {
    using Json = nlohmann::json;
    bool tooDeep = false;
    // The depth given with a container's start is the number of containers around it.
    auto limit = [&](int depth, Json::parse_event_t event, Json&) {
        // With `maxDepth` 2, [[1]] passes because its inner array starts at depth 1; the third
        // bracket of [[[]]] starts at depth 2 and is refused.
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= maxDepth) {
            tooDeep = true;
            return false;  // not kept: what is inside is read past, never built
        }
        return true;
    };
    Json j = Json::parse(text.begin(), text.end(), limit, false);
    // Tested first, since a refused container can also leave the result discarded and would then
    // be reported as bad syntax.
    if (tooDeep) {
        if (reason) *reason = fmt::format("it is nested deeper than {} levels", maxDepth);
        return Json(Json::value_t::discarded);
    }
    if (j.is_discarded() && reason) *reason = "it is not valid JSON";
    return j;
}

int JsonDepth(const nlohmann::json& value, int limit) {
    std::vector<std::pair<const nlohmann::json*, int>> pending{{&value, 0}};
    int deepest = 0;
    while (!pending.empty()) {
        auto [v, depth] = pending.back();
        pending.pop_back();
        if (!v->is_structured()) continue;
        // For [[]] the root counts 1 and its element 2.
        deepest = std::max(deepest, depth + 1);
        if (deepest > limit) break;
        for (const auto& item : *v)
            pending.emplace_back(&item, depth + 1);
    }
    return deepest;
}

}  // namespace engine
