// The on-screen log console: a debug scene component that lists the engine's log messages (Log, Error and
// Exception) in the immediate-mode interface. A double click anywhere opens or closes it; buttons clear
// and filter the entries and save them to "<data folder>/log_MMddHHmmss.txt"; tapping an entry shows its
// stack trace. It records while it is enabled (from its creation, for a component created enabled).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Gui;
}

namespace Vessmark {

class LogHelp : public engine::Component {
public:
    struct LogMsg {
        std::string condition;   // the message
        std::string stackTrace;  // the message, "\n" and the stack trace
        int type = 0;            // the engine level: Error 0, Assert 1, Warning 2, Log 3, Exception 4
        engine::Rect rect;       // where it was last drawn, in interface coordinates (empty when not shown)
    };

    // Filters: bit masks over levels (1 << level); -1 shows every level.
    static constexpr int kAll = -1;
    static constexpr int kLog = 8;
    static constexpr int kError = 1;
    static constexpr int kException = 16;

    static engine::Color ColorOf(int type);
    static bool Matches(int filter, int type) { return (filter & (1 << type)) != 0; }

    // Oldest first.
    const std::vector<LogMsg>& entries() const { return entries_; }
    int showType() const { return showType_; }
    bool drawing() const { return drawing_; }
    // The selected entry, or null.
    const LogMsg* selected() const {
        return selected_ >= 0 ? &entries_[static_cast<size_t>(selected_)] : nullptr;
    }

    // Drops the selection and the entries of the filter's levels (every entry for -1).
    void Clear(int filter);
    // Writes the matching entries' stack-trace texts, newest first, to the console save file; nothing when
    // none matches. Answers the file written, or empty.
    std::string Save(int filter);
    // Selects the newest entry whose last drawn rectangle holds the point (interface coordinates, y from
    // the top of the screen); none when no entry does.
    void Select(engine::Vector2 point);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnLog(const std::string& message, const std::string& stackTrace, int type);
    void Draw(engine::Gui& gui);
    void ForgetRects();

    std::vector<LogMsg> entries_;
    int selected_ = -1;
    bool drawing_ = false;
    int showType_ = kAll;
    int subscription_ = 0;
    int drawer_ = 0;
};

}  // namespace Vessmark
