// The advert placement service: the game asks for adverts by placement key ("video_Offline"), and AD maps
// the key to the channel's placement id, forwards the request to AdManager, counts watched videos for the
// task system and resets the per-key daily counts on the first start of a day.
//
// Every result reaches the caller's callback on the game thread after the frame's updates, exactly once
// per show request, never during the request itself: true for a watched video or a closed interstitial,
// false otherwise. An unknown key is logged and answers false; so does a game without an AdManager.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/utility/singleton.h"
#include "services/adverts/ad_manager.h"

namespace game {

class AD : public MonoSingleton<AD> {
public:
    // The placement keys; every caller uses one of these.
    static constexpr const char* int_UpGold = "int_UpGold";
    static constexpr const char* video_UpGold = "video_UpGold";
    static constexpr const char* video_Offline = "video_Offline";
    static constexpr const char* video_LineUnlock = "video_LineUnlock";
    static constexpr const char* video_Home_Buff = "video_Home_Buff";
    static constexpr const char* video_Resurrection = "video_Resurrection";
    static constexpr const char* video_RebornTips = "video_RebornTips";
    static constexpr const char* video_Turntable = "video_Turntable";
    static constexpr const char* video_LineUpgrade = "video_LineUpgrade";
    static constexpr const char* video_HotBallAward = "video_HotBallAward";
    static constexpr const char* kPlacementKeys[] = {
        int_UpGold,         video_UpGold,     video_Offline,   video_LineUnlock,  video_Home_Buff,
        video_Resurrection, video_RebornTips, video_Turntable, video_LineUpgrade, video_HotBallAward};

    enum class ADType { Banner = 0, Native = 1, Reward = 2, Interstitial = 3 };
    struct Info {
        ADType type = ADType::Reward;
        std::string id;  // a placement key
    };

    // Placement key to channel placement id; two keys with one id share one advert slot. Empty in the
    // scene: taken from the channel settings (Settings/Channel) when the service is set up.
    std::map<std::string, std::string> idsMap;
    // Placements kept loaded in the background; empty: the channel settings' list.
    std::vector<Info> autoLoad;

    // The placement id of a key; empty, with an error logged once per key, when the key is unknown.
    std::string IdOf(const std::string& key);

    void SetAutoLoad();
    bool CanVideoAd(const std::string& key);
    // The callback gets the result; after a watched video, TaskEvent [WatchAD] follows it.
    void ShowVideo(const std::string& key, std::function<void(bool)> callback);
    bool CanInterstitialAd(const std::string& key);
    void ShowInterstitial(const std::string& key, std::function<void(bool)> callback);
    void LoadInterstitialVideo(const std::string& key);
    void LoadVideo(const std::string& key);
    // The game shows no banners.
    void ShowBanner() {}

    static ADType ParseType(const std::string& name, bool* ok = nullptr);
    static const char* TypeName(ADType type);

protected:
    void Init() override;
    void Start() override;

private:
    // False for a key without an id, or without an AdManager: the answer false is then on its way.
    bool Route(const std::string& key, std::function<void(bool)>& callback, std::string& id);

    std::set<std::string> reported_;
};

}  // namespace game
