// Opening panels by name from the world and the interface: the panel manager's Show and CreateUI, with a
// panel whose template is missing ("UI创建失败:" + name) named on the log as an error and answered null,
// so the caller goes on. Other errors pass through.
//
//   Panels::Show("PassPanel", 2, false);
#pragma once

#include <any>
#include <string_view>

namespace Vessmark {
class BaseUI;
}

namespace game {

struct Panels {
    static Vessmark::BaseUI* Show(std::string_view name, int layer = 4, bool useMask = true,
                                  bool useInstance = true, const std::any& param = {});
    static Vessmark::BaseUI* Create(std::string_view name, int layer = 4, const std::any& param = {},
                                    bool useInstance = true, bool useMask = false);
};

}  // namespace game
