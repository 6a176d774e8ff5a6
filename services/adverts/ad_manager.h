// The game's side of the channel's Android advert manager ("com.vorn.solvin.AdManager"): one slot per
// placement id, rewarded videos and interstitials loaded through the Android class, the auto-load
// placements kept loaded in the background, and every advert result handed to the game thread.
//
// Threads: the Android side calls the listener proxies on its own thread. A proxy only puts the call on
// the manager's locked queue; what the call means (the slot's load result, the caller's show callback)
// runs on the game thread when the queue is drained, after the frame's updates, in order of arrival.
// Results the manager answers itself (false for a missing advert) go through the same queue, so a caller
// never gets its answer during its own request.
//
// After each frame's updates (LateUpdate): a load that has not answered for `loadTimeout` seconds is given
// up; when no slot is loading, the first auto-load slot that can load starts (at most one load in flight,
// at most one started per frame); then the queue is drained. Retry times are on the real clock since
// start-up, which never jumps.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/android_bridge.h"

namespace game {

enum class AdType { Banner = 0, Native = 1, Reward = 2, Interstitial = 3 };

const char* AdTypeName(AdType type);

// Work handed from the Android thread to the game thread.
class AdEventQueue {
public:
    void Enqueue(std::function<void()> work);
    // Runs the queued work on the calling thread, in order, until the queue is empty: work queued by the
    // work itself runs in the same drain. The lock is held only to take the queued entries out, so the
    // Android thread is never blocked by a callback and a callback may queue more. Work that throws is
    // reported on the log and the drain goes on. Returns how many ran.
    size_t Drain();
    size_t size() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// The game-side face of both listener proxies.
class IADListener {
public:
    virtual ~IADListener() = default;
    // The callback of the next show of the advert this listener loaded.
    virtual void SetShowListener(std::function<void(bool)> callback) = 0;
};

using AdLoadCallback =
    std::function<void(std::shared_ptr<engine::AndroidObject> advert, std::shared_ptr<IADListener> listener)>;

// What both proxies share: the placement id, the queue their calls go to, and the two one-shot callbacks,
// which only the game thread touches.
class AdListenerProxy : public engine::AndroidProxy, public IADListener {
public:
    AdListenerProxy(const char* interfaceName, std::string id, std::shared_ptr<AdEventQueue> queue,
                    AdLoadCallback onLoad, bool debug);

    const std::string id;

    void SetShowListener(std::function<void(bool)> callback) override { showCallback_ = std::move(callback); }
    // A load given up: a late answer changes nothing.
    void CancelLoad() { loadCallback_ = nullptr; }
    bool HasShowListener() const { return static_cast<bool>(showCallback_); }
    // On the game thread; each callback answers once.
    void AnswerLoad(std::shared_ptr<engine::AndroidObject> advert);
    void AnswerShow(bool result);
    void DebugLog(const std::string& text) const;

protected:
    // Installs an interface method whose handling runs on the game thread.
    template <class F>
    void OnGameThread(std::string method, F handle) {
        On(std::move(method), [this, handle](const engine::AndroidArgs& args) {
            auto self = std::static_pointer_cast<AdListenerProxy>(shared_from_this());
            queue_->Enqueue([self, handle, args] { handle(*self, args); });
        });
    }
    std::shared_ptr<IADListener> Self() {
        return std::static_pointer_cast<AdListenerProxy>(shared_from_this());
    }

private:
    std::shared_ptr<AdEventQueue> queue_;
    AdLoadCallback loadCallback_;
    std::function<void(bool)> showCallback_;
    bool debug_;
};

// "com.vorn.solvin.AdManager$IAdListener": interstitials (and banners).
class IAdListener : public AdListenerProxy {
public:
    IAdListener(std::string id, std::shared_ptr<AdEventQueue> queue, AdLoadCallback onLoad, bool debug);
    // The advert handed to onReadyAd.
    std::shared_ptr<engine::AndroidObject> AD() const { return ad_; }
    bool IsLoad() const { return ad_ != nullptr; }

private:
    std::shared_ptr<engine::AndroidObject> ad_;
};

// "com.vorn.solvin.AdManager$IVideoListener": rewarded videos.
class ILoadRewardAdListener : public AdListenerProxy {
public:
    ILoadRewardAdListener(std::string id, std::shared_ptr<AdEventQueue> queue, AdLoadCallback onLoad,
                          bool debug);
};

class AdManager : public engine::Component {
public:
    static constexpr const char* kClassName = "com.vorn.solvin.AdManager";
    static constexpr const char* kAdListener = "com.vorn.solvin.AdManager$IAdListener";
    static constexpr const char* kVideoListener = "com.vorn.solvin.AdManager$IVideoListener";
    static constexpr double kRetryDelay = 2.0;

    // One slot per placement id.
    class AD {
    public:
        AD(AdManager& owner, AdType type, std::string id);

        AdType type;
        std::string id;
        bool Auto = false;
        double t;  // real seconds since start-up before which no load may start
        bool isLoading = false;
        double loadStarted = 0;
        std::shared_ptr<engine::AndroidObject> adObj;
        std::shared_ptr<IADListener> adListener;

        bool IsLoaded() const { return adObj != nullptr; }
        bool IsLoading() const { return isLoading; }
        AdType Type() const { return type; }
        // Only rewarded videos and interstitials have a load call.
        bool HasLoadCall() const { return type == AdType::Reward || type == AdType::Interstitial; }
        bool CanLoad() const;

        void Load();
        void OnLoad(std::shared_ptr<engine::AndroidObject> advert, std::shared_ptr<IADListener> listener);
        void Show(std::function<void(bool)> callback);
        // The load in flight is given up; the next try waits for the retry delay.
        void GiveUpLoad();

    private:
        AdManager& owner_;
        std::shared_ptr<AdListenerProxy> loading_;  // the listener of the load in flight
    };

    // Editor: log every step on the error log.
    bool debug = false;
    // A load that has not answered by then is given up.
    float loadTimeout = 30;

    // The live manager; null when there is none.
    static AdManager* Instance() { return s_instance.get(); }

    void AutoLoad(const std::string& id, AdType type);
    void LoadRewardAd(const std::string& id);
    void LoadInterstitialAd(const std::string& id);
    bool CanShowAD(const std::string& id) const;
    void RewardAdShow(const std::string& id, std::function<void(bool)> callback);
    void InterstitialAdShow(const std::string& id, std::function<void(bool)> callback);
    // Queues the result for the callback (delivered at the next drain).
    void SendEvent(std::function<void(bool)> callback, bool result);
    // The game shows no banners.
    void ShowBanner(const std::string& id);
    bool IsShowBanner() const { return false; }

    // The frame's background step and the drain, also callable by tests.
    void BackgroundLoad();
    size_t DispatchEvent();

    // For tests and tools.
    AD* Find(const std::string& id);
    const std::vector<std::unique_ptr<AD>>& slots() const { return ads; }
    const std::shared_ptr<AdEventQueue>& eventList() const { return queue_; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static double Now();
    AD& Slot(const std::string& id, AdType type);
    // The channel's manager object, fetched once; null, with an error, when the device has none.
    std::shared_ptr<engine::AndroidObject> Manager();
    // Calls the Android manager; false (with the error logged) when the call cannot be made.
    bool CallManager(std::string_view method, const engine::AndroidArgs& args);
    void DebugLog(const std::string& text) const;

    std::vector<std::unique_ptr<AD>> ads;  // insertion order
    std::shared_ptr<AdEventQueue> queue_ = std::make_shared<AdEventQueue>();
    std::shared_ptr<engine::AndroidObject> manager_;
    std::shared_ptr<IAdListener> baner;  // the banner listener; nothing shows banners
    static inline engine::Handle<AdManager> s_instance;
};

}  // namespace game
