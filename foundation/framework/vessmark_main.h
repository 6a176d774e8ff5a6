// The framework's bootstrap component, placed once in the first scene: its settings configure and start
// the logger, the localisation manager and the debug command service when it is created.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/framework/language_data.h"
#include "foundation/utility/singleton.h"

namespace Vessmark {

class CommandService;

class VessmarkMain : public NormalSingleMono<VessmarkMain> {
public:
    bool _enableLog = true;
    bool _enableLogInfo = true;
    bool _enableLogWaring = true;
    bool _enableLogError = true;
    bool _enableLogCallback = true;
    bool _enableLogWriteFile = false;
    int32_t _logCacheSize = 1024;
    bool _enableLanguage = true;
    int32_t _defaultSetting = 0;
    std::string _defaultLanguageFolder = "Language";
    std::vector<LanguageSettingData> _languageDatas;
    int32_t _curId = 0;
    bool _enableCommand = true;
    int32_t _commandCacheSize = 1024;
    bool _commandUseLocal = true;
    int32_t _commandPort = 10086;  // 0 picks a free port

    // The first entry with the id; -1 stands for the default language.
    const LanguageSettingData* FindLanguageData(int32_t id) const;
    const std::vector<LanguageSettingData>& LanguageDatas() const { return _languageDatas; }
    int32_t DefaultSetting() const { return _defaultSetting; }
    bool IsEnableLog() const { return _enableLog; }
    bool IsEnableLanguage() const { return _enableLanguage; }
    bool IsEnableCommand() const { return _enableCommand; }
    // Gives every entry of id -1 the next id (an editing aid).
    void Changed();

    CommandService* commandService() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Vessmark
