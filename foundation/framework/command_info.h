// The mark of a debug command: a static method registered with the type registry whose tags carry a
// CommandInfo. The command word is the first word of a command line; the method gets the rest as text.
//
//   r.Record<I18NMgr>("Vessmark.I18NMgr")
//       .StaticMethod("SwitchCommand", 1, [](const auto& args) { ... }, Vessmark::CommandInfo::Tags("lang"));
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Vessmark {

struct CommandInfo {
    std::string Name;
    std::string Help;  // may be empty

    static constexpr const char* kTag = "Command";
    static std::vector<std::string> Tags(const std::string& name, const std::string& help = {}) {
        std::vector<std::string> tags{kTag, std::string(kTag) + ".Name=" + name};
        if (!help.empty()) tags.push_back(std::string(kTag) + ".Help=" + help);
        return tags;
    }
    // The mark carried by a method's tags, if any.
    static std::optional<CommandInfo> FromTags(const std::vector<std::string>& tags) {
        std::optional<CommandInfo> info;
        const std::string name = std::string(kTag) + ".Name=", help = std::string(kTag) + ".Help=";
        for (const auto& t : tags) {
            if (t.rfind(name, 0) == 0) {
                if (!info) info.emplace();
                info->Name = t.substr(name.size());
            } else if (t.rfind(help, 0) == 0) {
                if (!info) info.emplace();
                info->Help = t.substr(help.size());
            }
        }
        if (info && info->Name.empty()) return std::nullopt;
        return info;
    }
};

}  // namespace Vessmark
