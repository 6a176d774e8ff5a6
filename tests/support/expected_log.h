// The log lines a boot of the world scene is expected to write while the interface's panels have no
// templates: "UI创建失败:" + the panel's name, at level Error. Scene tests count every other error.
#pragma once

#include <string_view>

#include "tests/support/log_capture.h"

namespace testing_support {

inline bool IsMissingPanelLine(const LogCapture::Entry& e) {
    return e.type == engine::LogType::Error && std::string_view(e.message).rfind("UI创建失败:", 0) == 0;
}

// Lines at level Error, Assert or Exception other than the missing panels'.
inline int UnexpectedErrors(const LogCapture& log) {
    int n = 0;
    for (const auto& e : log.entries()) {
        const bool bad = e.type == engine::LogType::Error || e.type == engine::LogType::Assert ||
                         e.type == engine::LogType::Exception;
        n += bad && !IsMissingPanelLine(e);
    }
    return n;
}

}  // namespace testing_support
