/*
 * Turns a hero's saved star and level into table rows that panels can show even when the save and
 * the tables disagree. HeroRowsOf clamps each value into its group, keeps whether it had been in
 * range, and leaves a row null only when its group is empty. The remaining helpers give panels the
 * same tolerance for fill ratios, pictures and path lists.
 */
#include "ui/panels/hero_rows.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace game {

namespace {

// One line per hero and kind for the whole run: a refresh runs every frame the panel shows.
void WarnOnce(int heroId, const char* kind, int saved) {
    static std::set<std::pair<int, std::string>> said;
    if (!said.emplace(heroId, kind).second) return;
    engine::Debug::LogWarning("hero " + std::to_string(heroId) + ": saved " + kind + " " +
                              std::to_string(saved) + " lies outside its rows; shown clamped");
}

}  // namespace

HeroRows HeroRowsOf(const HeroConfig& hc, const HeroData& h) {
    HeroRows rows;
    const int stars = std::min(5, static_cast<int>(hc.starConfig.size()));
    // With an empty star group, star 1 still counts as in range, so an unfilled table logs nothing
    // for it.
    rows.starInRange = h.star >= 1 && h.star <= std::max(stars, 1);
    rows.starIndex = std::clamp(h.star, 1, 5);
    if (stars > 0) {
        // Stars count from 1 and rows from 0: a saved star 7 with three rows reads index 2.
        rows.star = hc.starConfig[std::clamp(h.star, 1, stars) - 1];
        rows.starFive = hc.starConfig[stars - 1];
    }
    if (!rows.starInRange) WarnOnce(h.hero_id, "star", h.star);
    const int levels = static_cast<int>(hc.growthConfig.size());
    rows.levelInRange = h.hero_level >= 1 && h.hero_level <= levels;
    rows.level = std::clamp(h.hero_level, 1, std::max(levels, 1));
    if (levels > 0) rows.growth = hc.growthConfig[rows.level - 1];
    if (!rows.levelInRange) WarnOnce(h.hero_id, "level", h.hero_level);
    return rows;
}

float FillOf(int count, int need) {
    // Above zero need the ratio is not capped: 15 of 10 gives 1.5.
    if (need <= 0) return 1.f;
    return static_cast<float>(count) / static_cast<float>(need);
}

engine::Sprite* PanelSprite(std::string_view path) {
    if (path.empty()) return nullptr;
    engine::Sprite* sprite = engine::Resources::Load<engine::Sprite>(path);
    if (!sprite) {
        static std::set<std::string, std::less<>> said;
        // Only the log line is limited to once; a missing picture is looked up again on each call.
        if (said.emplace(path).second) engine::Debug::LogError("图片不存在:" + std::string(path));
    }
    return sprite;
}

std::string PathAt(const std::vector<std::string>& paths, int index) {
    // This must come first: clamping against a size of 0 would give an upper bound of -1, below
    // the lower one.
    if (paths.empty()) return {};
    return paths[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(paths.size()) - 1))];
}

}  // namespace game
