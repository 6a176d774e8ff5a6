/*
 * Brings the framework's services up when the component wakes and shuts the log down again when it
 * is destroyed. Logging comes first, then localisation, then the optional command service.
 * Language entries are looked up by id in a plain list, and new entries take their ids from a
 * counter kept beside that list.
 */
#include "foundation/framework/vessmark_main.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/framework/command_service.h"
#include "foundation/framework/i18n_mgr.h"
#include "foundation/framework/log.h"

namespace Vessmark {

// The result points into _languageDatas, so it is valid only until that vector is changed. Null
// means no entry has the id.
const LanguageSettingData* VessmarkMain::FindLanguageData(int32_t id) const {
    if (id == -1) id = _defaultSetting;
    for (const auto& e : _languageDatas) {
        if (e.Id == id) return &e;
    }
    return nullptr;
}

// With _curId at 2 and ids 0, 1, -1, -1, the last two become 2 and 3 and _curId ends at 4.
void VessmarkMain::Changed() {
    for (auto& e : _languageDatas) {
        if (e.Id == -1) e.Id = _curId++;
    }
}

CommandService* VessmarkMain::commandService() const {
    return GetComponent<CommandService>();
}

void VessmarkMain::Awake() {
    NormalSingleMono::Awake();
    if (_enableLog) {
        try {
            Log::SetWriteLog(_enableLogWriteFile);
        } catch (...) {
            // The game runs on without the file; the engine's log tells why.
            engine::Debug::LogException(std::current_exception(), "VessmarkMain: log file");
        }
        // The level switches, callback and cache size are handed over before Initialize starts the
        // log.
        Log::SetEnabledInfo(_enableLogInfo);
        Log::SetEnabledWaring(_enableLogWaring);
        Log::SetEnabledError(_enableLogError);
        Log::SetLogCallback(_enableLogCallback);
        Log::SetCacheSize(_logCacheSize);
        Log::Initialize();
    }
    if (_enableLanguage) {
        // The folder has to be known before Initialize, which also receives this component as the
        // source of language settings.
        I18NMgr::SetLanguageFolder(_defaultLanguageFolder);
        I18NMgr::Instance().Initialize(this);
    }
    // The runtime may keep the service off whatever the scene says (headless runs side by side).
    if (_enableCommand && engine::Runtime::Current().options().debugCommandService) {
        auto* service = gameObject()->AddComponent<CommandService>();
        service->CacheSize = _commandCacheSize;
        service->Port = _commandPort;
        service->Initialize(_commandUseLocal);
    }
}

void VessmarkMain::OnDestroy() {
    // Tests the same flag as Awake, so a log that was not started here is not torn down here.
    if (_enableLog) Log::Destroy();
}

ENGINE_REGISTRATION(VessmarkMain) {
    engine::TypeRegistry::Get()
        .Component<VessmarkMain>("Vessmark.VessmarkMain")
        .Field("_enableLog", &VessmarkMain::_enableLog)
        .Field("_enableLogInfo", &VessmarkMain::_enableLogInfo)
        .Field("_enableLogWaring", &VessmarkMain::_enableLogWaring)
        .Field("_enableLogError", &VessmarkMain::_enableLogError)
        .Field("_enableLogCallback", &VessmarkMain::_enableLogCallback)
        .Field("_enableLogWriteFile", &VessmarkMain::_enableLogWriteFile)
        .Field("_logCacheSize", &VessmarkMain::_logCacheSize)
        .Field("_enableLanguage", &VessmarkMain::_enableLanguage)
        .Field("_defaultSetting", &VessmarkMain::_defaultSetting)
        .Field("_defaultLanguageFolder", &VessmarkMain::_defaultLanguageFolder)
        .Field("_languageDatas", &VessmarkMain::_languageDatas)
        .Field("_curId", &VessmarkMain::_curId)
        .Field("_enableCommand", &VessmarkMain::_enableCommand)
        .Field("_commandCacheSize", &VessmarkMain::_commandCacheSize)
        .Field("_commandUseLocal", &VessmarkMain::_commandUseLocal)
        .Field("_commandPort", &VessmarkMain::_commandPort);
}

}  // namespace Vessmark
