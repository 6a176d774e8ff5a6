// An archive of texts by id.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/utility/base_config.h"

namespace game {

class LanguageConfig : public Config::BaseArchive<LanguageConfig> {
public:
    struct KeyValue {
        std::string id;
        std::string value;
    };

    std::string class_name;
    std::vector<KeyValue> dataMaps;

    // The value of the first pair with the id; none found logs the engine warning
    // "没有找到id ={0} 的语言配置 " and answers "null".
    std::string GetTextById(std::string_view textId) const;
};

}  // namespace game
