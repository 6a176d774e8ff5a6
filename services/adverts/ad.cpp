/*
 * Translates placement keys into advert ids and passes requests on to AdManager. Init fills the
 * tables and Start hands the preload list to the manager. Show calls pass through Route, which
 * either finds an id or arranges for the callback to receive false.
 */
#include "services/adverts/ad.h"

#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/messaging/msg_center.h"
#include "services/native/channel_settings.h"

namespace game {

ENGINE_REGISTRATION(AD) {
    auto& r = engine::TypeRegistry::Get();
    r.Record<AD::Info>("AD.Info")
        .Property<std::string>(
            "type", [](const AD::Info& i) { return std::string(AD::TypeName(i.type)); },
            [](AD::Info& i, std::string name) {
                // Scene data with an unknown type throws, whereas Init logs such an entry and
                // skips it.
                bool ok = false;
                i.type = AD::ParseType(name, &ok);
                if (!ok) throw engine::Exception("AD.Info: unknown advert type '" + name + "'");
            })
        .Field("id", &AD::Info::id);
    r.Component<AD>("AD").Field("idsMap", &AD::idsMap).Field("autoLoad", &AD::autoLoad);
}

// Accepts the type's name or its number as text. A failed parse still returns Reward, so only ok
// tells it from a real match.
AD::ADType AD::ParseType(const std::string& name, bool* ok) {
    if (ok) *ok = true;
    for (ADType t : {ADType::Banner, ADType::Native, ADType::Reward, ADType::Interstitial}) {
        if (name == TypeName(t) || name == std::to_string(static_cast<int>(t))) return t;
    }
    if (ok) *ok = false;
    return ADType::Reward;
}

const char* AD::TypeName(ADType type) {
    // The cast requires ADType and AdType to keep equal numeric values; SetAutoLoad depends on the
    // same match.
    return AdTypeName(static_cast<AdType>(type));
}

void AD::Init() {
    // Each table is filled from the channel settings only when empty, so values set on the
    // component win.
    if (idsMap.empty() || autoLoad.empty()) {
        if (const auto* settings = ChannelSettings::Load()) {
            if (idsMap.empty()) idsMap = settings->idsMap;
            if (autoLoad.empty()) {
                for (const auto& entry : settings->autoLoad) {
                    bool ok = false;
                    ADType type = ParseType(entry.type, &ok);
                    if (!ok) {
                        engine::Debug::LogError("AD: unknown advert type '" + entry.type + "' for " +
                                                entry.id);
                        continue;
                    }
                    autoLoad.push_back({type, entry.id});
                }
            }
        }
    }
    auto& pd = PlayerData::Instance();
    // Runs after idsMap is filled, so the keys from the settings get their zero count too.
    if (pd.IsFirstLogin) {
        for (const auto& [key, id] : idsMap)
            pd.SetAdTimes(key, 0);
    }
}

void AD::Start() {
    SetAutoLoad();
}

void AD::SetAutoLoad() {
    AdManager* manager = AdManager::Instance();
    if (!manager) return;
    for (const auto& entry : autoLoad) {
        // entry.id holds a placement key, not the advert id; an unknown key is reported and
        // skipped.
        std::string id = IdOf(entry.id);
        if (!id.empty()) manager->AutoLoad(id, static_cast<AdType>(entry.type));
    }
}

std::string AD::IdOf(const std::string& key) {
    auto it = idsMap.find(key);
    if (it != idsMap.end()) return it->second;
    // A button asks every frame: one report a key is enough.
    if (reported_.insert(key).second) engine::Debug::LogError("AD: unknown placement key '" + key + "'");
    return {};
}

// On true the callback is left untouched for the caller to pass on; on false it has been moved
// away and must not be used again.
bool AD::Route(const std::string& key, std::function<void(bool)>& callback, std::string& id) {
    id = IdOf(key);
    AdManager* manager = AdManager::Instance();
    if (!id.empty() && manager) return true;
    if (manager) {
        manager->SendEvent(std::move(callback), false);
    } else if (callback) {
        // Without a manager the answer is posted to the runtime instead of being called from
        // inside the request.
        engine::Runtime::Current().Post([callback = std::move(callback)] { callback(false); });
    }
    return false;
}

bool AD::CanVideoAd(const std::string& key) {
    std::string id = IdOf(key);
    AdManager* manager = AdManager::Instance();
    return !id.empty() && manager && manager->CanShowAD(id);
}

bool AD::CanInterstitialAd(const std::string& key) {
    return CanVideoAd(key);
}

void AD::ShowVideo(const std::string& key, std::function<void(bool)> callback) {
    std::function<void(bool)> wrapper = [callback = std::move(callback)](bool result) {
        // The caller's callback runs before the task message, so its reward is already applied
        // when listeners count the video.
        if (callback) callback(result);
        if (result) MsgCenter::Instance().SendMsg(MsgType::TaskEvent, {MsgArg(TaskType::WatchAD)});
    };
    std::string id;
    // Route receives the wrapper, so a failed lookup reaches the caller as false and counts no
    // task.
    if (Route(key, wrapper, id)) AdManager::Instance()->RewardAdShow(id, std::move(wrapper));
}

// The callback goes out unwrapped, so an interstitial sends no WatchAD task event from here.
void AD::ShowInterstitial(const std::string& key, std::function<void(bool)> callback) {
    std::string id;
    if (Route(key, callback, id)) AdManager::Instance()->InterstitialAdShow(id, std::move(callback));
}

void AD::LoadInterstitialVideo(const std::string& key) {
    // Looked up before the manager is tested, so an unknown key is reported even without a
    // manager.
    std::string id = IdOf(key);
    if (AdManager* manager = AdManager::Instance(); manager && !id.empty()) manager->LoadInterstitialAd(id);
}

void AD::LoadVideo(const std::string& key) {
    std::string id = IdOf(key);
    if (AdManager* manager = AdManager::Instance(); manager && !id.empty()) manager->LoadRewardAd(id);
}

}  // namespace game
