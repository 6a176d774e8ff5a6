/*
 * Scans the pairs from the front, so a look-up takes time in proportion to the size of the
 * archive.
 */
#include "foundation/utility/language_config.h"

#include <fmt/format.h>

#include "engine/core/log.h"

namespace game {

std::string LanguageConfig::GetTextById(std::string_view textId) const {
    for (const auto& pair : dataMaps) {
        if (pair.id == textId) return pair.value;
    }
    engine::Debug::LogWarning(fmt::format("没有找到id ={0} 的语言配置 ", textId));
    return "null";
}

}  // namespace game
