// The rebirth panel. Here only its red-dot test: Check is true when some owned attribute has a table row,
// is below its top level, and the diamonds pay for its next level.
#pragma once

#include "foundation/framework/base_ui.h"

namespace game {

class RebornPanel : public Vessmark::BaseUI {
public:
    static bool Check();
};

}  // namespace game
