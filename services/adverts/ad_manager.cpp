/*
 * Moves each placement's slot between idle, loading and loaded. Load hands a new listener to the
 * Android manager; the listener's calls wait on the queue until a drain turns them into OnLoad or
 * the caller's result. A loaded slot holds the advert together with the listener that loaded it,
 * because Show needs both: the advert for the Android call, the listener to carry the answer. Show
 * empties the slot, and a failed, refused or timed-out load sets a retry time that BackgroundLoad
 * respects.
 */
#include "services/adverts/ad_manager.h"

#include <fmt/format.h>

#include <exception>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "foundation/utility/text_format.h"

namespace game {

ENGINE_REGISTRATION(AdManager) {
    engine::TypeRegistry::Get()
        .Component<AdManager>("AdManager")
        .Field("debug", &AdManager::debug)
        .Field("loadTimeout", &AdManager::loadTimeout);
}

const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::Banner:
            return "Banner";
        case AdType::Native:
            return "Native";
        case AdType::Reward:
            return "Reward";
        case AdType::Interstitial:
            return "Interstitial";
    }
    return "Unknown";
}

// ---- queue -----------------------------------------------------------------------------------------

void AdEventQueue::Enqueue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

size_t AdEventQueue::Drain() {
    size_t ran = 0;
    std::vector<std::function<void()>> batch;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Swapping empties the shared queue in one step under the lock. If A and B are taken
            // and A queues C, C lands in the shared queue and the next round takes it: the order
            // is A, B, C and the result is 3.
            batch.swap(queue_);
        }
        if (batch.empty()) return ran;
        for (auto& work : batch) {
            // Counted before it runs, so work that throws and empty functions are included in the
            // result.
            ++ran;
            try {
                if (work) work();
            } catch (...) {
                engine::Debug::LogException(std::current_exception(), "AdManager: advert callback");
            }
        }
        batch.clear();
    }
}

size_t AdEventQueue::size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// ---- listener proxies ------------------------------------------------------------------------------

AdListenerProxy::AdListenerProxy(const char* interfaceName, std::string id,
                                 std::shared_ptr<AdEventQueue> queue, AdLoadCallback onLoad, bool debug)
    : AndroidProxy(interfaceName),
      id(std::move(id)),
      queue_(std::move(queue)),
      loadCallback_(std::move(onLoad)),
      debug_(debug) {}

void AdListenerProxy::AnswerLoad(std::shared_ptr<engine::AndroidObject> advert) {
    // The member is emptied before the call, so a second answer, or one made from inside the
    // callback, finds nothing to run. Self() gives the receiver shared ownership of this listener,
    // which the slot keeps for the later show.
    if (auto callback = std::exchange(loadCallback_, nullptr)) callback(std::move(advert), Self());
}

void AdListenerProxy::AnswerShow(bool result) {
    if (auto callback = std::exchange(showCallback_, nullptr)) callback(result);
}

void AdListenerProxy::DebugLog(const std::string& text) const {
    if (debug_) engine::Debug::Log(text);
}

namespace {

std::string ErrorLine(const std::string& id, const engine::AndroidArgs& a) {
    return FormatText("onErrorAd  :{0}   code({1}) {2}", id, a.Int(0), a.String(1));
}

}  // namespace

IAdListener::IAdListener(std::string id, std::shared_ptr<AdEventQueue> queue, AdLoadCallback onLoad,
                         bool debug)
    : AdListenerProxy(AdManager::kAdListener, std::move(id), std::move(queue), std::move(onLoad), debug) {
    OnGameThread("onRequestAd", [](AdListenerProxy& l, const engine::AndroidArgs&) {
        l.DebugLog("onRequestAd  : " + l.id);
    });
    OnGameThread("onReadyAd", [](AdListenerProxy& l, const engine::AndroidArgs& a) {
        auto& self = static_cast<IAdListener&>(l);
        self.ad_ = a.Object(0);
        self.DebugLog(FormatText("onReadyAd ({0})", self.id));
        // A null advert here ends as a failed load, because OnLoad judges by the object and not by
        // which method was called.
        self.AnswerLoad(self.ad_);
    });
    OnGameThread("onShowAd",
                 [](AdListenerProxy& l, const engine::AndroidArgs&) { l.DebugLog("onShowAd  : " + l.id); });
    OnGameThread("onClickAd",
                 [](AdListenerProxy& l, const engine::AndroidArgs&) { l.DebugLog("onClickAd  : " + l.id); });
    OnGameThread("onCloseAd", [](AdListenerProxy& l, const engine::AndroidArgs&) {
        l.DebugLog("onCloseAd  : " + l.id);
        // An interstitial has nothing to complete, so closing it is already the successful result.
        l.AnswerShow(true);
    });
    // One method reports both load and show errors, and the callback still set decides which it
    // is. Before the load is answered only the load callback exists; during a show only the show
    // callback does. Between the two, an error changes nothing but the log.
    OnGameThread("onErrorAd", [](AdListenerProxy& l, const engine::AndroidArgs& a) {
        l.DebugLog(ErrorLine(l.id, a));
        l.AnswerLoad(nullptr);
        l.AnswerShow(false);
    });
}

ILoadRewardAdListener::ILoadRewardAdListener(std::string id, std::shared_ptr<AdEventQueue> queue,
                                             AdLoadCallback onLoad, bool debug)
    : AdListenerProxy(AdManager::kVideoListener, std::move(id), std::move(queue), std::move(onLoad), debug) {
    OnGameThread("onRequestAd",
                 [](AdListenerProxy& l, const engine::AndroidArgs&) { l.DebugLog("onRequestAd  :" + l.id); });
    OnGameThread("onReadyAd", [](AdListenerProxy& l, const engine::AndroidArgs& a) {
        l.DebugLog("onRewardedLoaded  :" + l.id);
        l.AnswerLoad(a.Object(0));
    });
    OnGameThread("onShowAd",
                 [](AdListenerProxy& l, const engine::AndroidArgs&) { l.DebugLog("onShowAd  :" + l.id); });
    OnGameThread("onClickAd",
                 [](AdListenerProxy& l, const engine::AndroidArgs&) { l.DebugLog("onClickAd  :" + l.id); });
    // Watched to the end; the close that follows finds no callback, so the first answer wins.
    OnGameThread("onCompletedAd", [](AdListenerProxy& l, const engine::AndroidArgs&) { l.AnswerShow(true); });
    OnGameThread("onCloseAd", [](AdListenerProxy& l, const engine::AndroidArgs&) {
        l.DebugLog("onCloseAd  :" + l.id);
        // Answers false only when the video was closed before onCompletedAd; otherwise the
        // callback is already used up.
        l.AnswerShow(false);
    });
    OnGameThread("onErrorAd", [](AdListenerProxy& l, const engine::AndroidArgs& a) {
        l.DebugLog(ErrorLine(l.id, a));
        l.AnswerLoad(nullptr);
        l.AnswerShow(false);
    });
}

// ---- slots -----------------------------------------------------------------------------------------

AdManager::AD::AD(AdManager& owner, AdType type, std::string id)
    : type(type), id(std::move(id)), t(AdManager::Now()), owner_(owner) {}

// t is the earliest time for a background load. The tiny margin keeps a rounding error from
// costing a frame when the clock has just reached t.
bool AdManager::AD::CanLoad() const {
    // A slot kind without a load call would otherwise stand first in line for ever.
    return HasLoadCall() && !isLoading && !adObj && AdManager::Now() + 1e-9 >= t;
}

// Does not look at t, so an explicit LoadRewardAd or LoadInterstitialAd may start during the retry
// wait, and while another slot is loading. Only BackgroundLoad goes through CanLoad first.
void AdManager::AD::Load() {
    if (adObj || isLoading || !HasLoadCall()) return;
    // The raw pointer relies on the slot keeping its address: the manager holds slots by
    // unique_ptr, so growth of the list does not move them, and OnDestroy cancels loads in flight.
    AD* slot = this;
    AdLoadCallback onLoad = [slot](std::shared_ptr<engine::AndroidObject> advert,
                                   std::shared_ptr<IADListener> listener) {
        slot->OnLoad(std::move(advert), std::move(listener));
    };
    std::shared_ptr<AdListenerProxy> listener;
    if (type == AdType::Interstitial) {
        listener = std::make_shared<IAdListener>(id, owner_.queue_, std::move(onLoad), owner_.debug);
    } else {
        listener =
            std::make_shared<ILoadRewardAdListener>(id, owner_.queue_, std::move(onLoad), owner_.debug);
    }
    if (!owner_.CallManager(type == AdType::Interstitial ? "loadInsertAd" : "loadVideoAd", {id, listener})) {
        // A call that cannot be made counts as a failed load.
        t = AdManager::Now() + kRetryDelay;
        return;
    }
    // Setting this after the call is sound because the listener's answer goes through the queue.
    // Even an answer given during the call reaches OnLoad only at a later step of the drain.
    isLoading = true;
    loadStarted = AdManager::Now();
    loading_ = std::move(listener);
    owner_.DebugLog("Load :" + id);
}

void AdManager::AD::OnLoad(std::shared_ptr<engine::AndroidObject> advert,
                           std::shared_ptr<IADListener> listener) {
    owner_.DebugLog(FormatText("{0} {1} load: {2}", AdTypeName(type), id, advert != nullptr));
    adObj = std::move(advert);
    isLoading = false;
    loading_.reset();
    // A loaded slot is ready to load again as soon as its advert is shown. After a failure at 10.0
    // s, the background retry waits until 12.0 s.
    if (adObj) {
        t = AdManager::Now();
        adListener = std::move(listener);
    } else {
        t = AdManager::Now() + kRetryDelay;
    }
}

void AdManager::AD::GiveUpLoad() {
    if (!isLoading) return;
    // The cancel must come before the reset, while the slot can still reach the listener.
    // Otherwise a late answer would call OnLoad on a slot that may have started another load, and
    // end that one.
    if (loading_) loading_->CancelLoad();
    loading_.reset();
    isLoading = false;
    t = AdManager::Now() + kRetryDelay;
}

void AdManager::AD::Show(std::function<void(bool)> callback) {
    if (!adObj || !adListener) {
        owner_.SendEvent(std::move(callback), false);
        return;
    }
    auto advert = std::move(adObj);
    auto listener = std::move(adListener);
    // Forgotten at once, so the slot can load its next advert.
    adObj.reset();
    adListener.reset();
    // The listener gets a copy because the failure path below still needs the callback. There the
    // listener is disarmed first, so the caller cannot be answered both by it and by the queued
    // false.
    listener->SetShowListener(callback);
    if (!owner_.CallManager(type == AdType::Reward ? "showVideoAd" : "showInserAd", {advert})) {
        listener->SetShowListener(nullptr);
        owner_.SendEvent(std::move(callback), false);
    }
}

// ---- manager ---------------------------------------------------------------------------------------

double AdManager::Now() {
    return engine::Runtime::Current().realtimeSinceStartup();
}

void AdManager::Awake() {
    s_instance = this;
}

void AdManager::OnDestroy() {
    // Cleared only if it still points here, so destroying an older manager does not unregister one
    // that woke later.
    if (s_instance.get() == this) s_instance = nullptr;
    // Late answers must not reach slots that are going away.
    for (auto& slot : ads)
        slot->GiveUpLoad();
}

void AdManager::LateUpdate() {
    // Loading comes before the drain, so a slot freed or filled by this frame's answers is
    // considered for background loading in the next frame.
    BackgroundLoad();
    DispatchEvent();
}

// Timeouts are handled first so that a silent load does not hold up the others. With a timeout of
// 30, a load begun at 100 s is given up at 130 s; another auto-load slot may start in that same
// frame, while this one waits until 132 s.
void AdManager::BackgroundLoad() {
    const double now = Now();
    for (auto& slot : ads) {
        if (slot->isLoading && now - slot->loadStarted >= loadTimeout) {
            engine::Debug::LogWarning(
                fmt::format("AdManager: the load of {} gave no answer in {} s; trying again later", slot->id,
                            loadTimeout));
            slot->GiveUpLoad();
        }
    }
    // Counts explicitly requested loads too: any load in flight holds back the background ones.
    for (auto& slot : ads) {
        if (slot->isLoading) return;
    }
    for (auto& slot : ads) {
        if (slot->Auto && slot->CanLoad()) {
            slot->Load();
            return;
        }
    }
}

size_t AdManager::DispatchEvent() {
    return queue_->Drain();
}

AdManager::AD* AdManager::Find(const std::string& id) {
    for (auto& slot : ads) {
        if (slot->id == id) return slot.get();
    }
    return nullptr;
}

// The type counts only when the slot is created. For a known id the existing slot comes back with
// its first type, and Load and the show methods go by that type.
AdManager::AD& AdManager::Slot(const std::string& id, AdType type) {
    if (AD* slot = Find(id)) return *slot;
    ads.push_back(std::make_unique<AD>(*this, type, id));
    return *ads.back();
}

void AdManager::AutoLoad(const std::string& id, AdType type) {
    if (type == AdType::Banner) return;
    // Only marks the slot; BackgroundLoad starts the load, with earlier slots going first.
    Slot(id, type).Auto = true;
}

void AdManager::LoadRewardAd(const std::string& id) {
    Slot(id, AdType::Reward).Load();
}

void AdManager::LoadInterstitialAd(const std::string& id) {
    Slot(id, AdType::Interstitial).Load();
}

bool AdManager::CanShowAD(const std::string& id) const {
    for (const auto& slot : ads) {
        if (slot->id == id) return slot->IsLoaded();
    }
    return false;
}

void AdManager::RewardAdShow(const std::string& id, std::function<void(bool)> callback) {
    // Find creates no slot, so showing an unknown id leaves the list as it was. An id of the other
    // advert type is also answered with false.
    AD* slot = Find(id);
    if (slot && slot->type == AdType::Reward) {
        slot->Show(std::move(callback));
    } else {
        SendEvent(std::move(callback), false);
    }
}

void AdManager::InterstitialAdShow(const std::string& id, std::function<void(bool)> callback) {
    AD* slot = Find(id);
    if (slot && slot->type == AdType::Interstitial) {
        slot->Show(std::move(callback));
    } else {
        SendEvent(std::move(callback), false);
    }
}

void AdManager::SendEvent(std::function<void(bool)> callback, bool result) {
    queue_->Enqueue([callback = std::move(callback), result] {
        if (callback) callback(result);
    });
}

void AdManager::ShowBanner(const std::string& id) {
    DebugLog("ShowBanner :" + id + " (banners are not shown)");
}

// Only a found manager is cached. After a failure the next call searches again and logs again.
std::shared_ptr<engine::AndroidObject> AdManager::Manager() {
    if (manager_) return manager_;
    auto cls = engine::AndroidClass::Find(kClassName);
    if (!cls) {
        engine::Debug::LogError(std::string("AdManager: the Android class ") + kClassName + " was not found");
        return nullptr;
    }
    manager_ = cls->CallStatic("getInstance").AsObject();
    if (!manager_) engine::Debug::LogError("AdManager: getInstance answered null");
    return manager_;
}

// True means only that the call went out; whether the advert loads or shows is told later by the
// listener. Exceptions derived from std::exception become false, so Load can set its retry and
// Show can answer its caller.
bool AdManager::CallManager(std::string_view method, const engine::AndroidArgs& args) {
    try {
        auto manager = Manager();
        if (!manager) return false;
        manager->Call(method, args);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogError(fmt::format("AdManager: {} failed: {}", method, e.what()));
        return false;
    }
}

void AdManager::DebugLog(const std::string& text) const {
    if (debug) engine::Debug::LogError(text);
}

}  // namespace game
