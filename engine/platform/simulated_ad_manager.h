// The simulated advert manager of the publishing channel: the Android class "com.vorn.solvin.AdManager",
// reached through its static "getInstance", with
//   "loadVideoAd" (placement id, IVideoListener proxy)   "showVideoAd" (advert)
//   "loadInsertAd" (placement id, IAdListener proxy)     "showInserAd" (advert)
//   "loadBanner" (placement id, IAdListener proxy)       "closeBannerAd" (advert)
// It answers through the listener that loaded the advert:
//   load ready      onRequestAd (), then onReadyAd (advert) after the load delay
//   load error      onRequestAd (), then onErrorAd (1001, "no fill") after the load delay
//   no answer       nothing, ever (the caller must give up on its own)
//   video watched   onShowAd (), [onClickAd ()], onCompletedAd (), onCloseAd () after the show time
//   closed early    onShowAd (), onCloseAd () after the show time (an interstitial closes the same way)
//   show error      onErrorAd (2001, "show failed")
//   shown twice     onErrorAd (2002, "advert already shown")
// Answers are timed on the device clock, which the frames advance by their real seconds.
//
// Where the answer of a request comes from: the next scripted outcome for its placement id, else the
// next scripted outcome for any placement, else the seeded profile when one is set, else the default
// (ready, watched to the end, no delay).
//
// Who delivers the answers:
//   Manual    no thread; Pump() delivers on the calling thread (unit tests).
//   Threaded  the manager's own worker thread delivers them as their time comes, as on a phone.
//   Lockstep  the worker thread too, but an answer waits at least for the next frame, and each frame's
//             input step waits until every answer due by then is delivered, so a seeded run repeats
//             frame for frame (the headless simulation).
// Listeners must only hand the call over (a locked queue): in lockstep a listener that waits for the
// game thread would stall the frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/android_bridge.h"

namespace engine {

enum class AdLoadOutcome { Ready, Error, NoAnswer };
enum class AdShowOutcome { Completed, ClosedEarly, Error, NoAnswer };

struct AdLoadScript {
    AdLoadOutcome outcome = AdLoadOutcome::Ready;
    double delay = 0;  // seconds from the request to the answer
};

struct AdShowScript {
    AdShowOutcome outcome = AdShowOutcome::Completed;
    double duration = 0;  // seconds from the show to the close
    bool clicked = false;
};

// Random answers drawn from a seeded source at each request.
struct AdProfile {
    uint32_t seed = 1;
    double loadDelayMin = 1, loadDelayMax = 3;
    double loadErrorChance = 0.1;
    double videoSecondsMin = 15, videoSecondsMax = 30;
    double interstitialSecondsMin = 3, interstitialSecondsMax = 6;
    double watchedChance = 0.9;  // a rewarded video watched to its end; else closed early
    double showErrorChance = 0.02;
    double clickChance = 0.05;
};

enum class AdThreading { Manual, Threaded, Lockstep };

class SimulatedAdManager {
public:
    static constexpr const char* kClassName = "com.vorn.solvin.AdManager";
    static constexpr const char* kVideoListener = "com.vorn.solvin.AdManager$IVideoListener";
    static constexpr const char* kAdListener = "com.vorn.solvin.AdManager$IAdListener";
    static constexpr const char* kAdvertClass = "com.vorn.solvin.Ad";
    static constexpr int32_t kNoFill = 1001;
    static constexpr int32_t kShowFailed = 2001;
    static constexpr int32_t kAlreadyShown = 2002;

    enum class AdKind { Video, Interstitial, Banner };

    // One call the game made.
    struct Request {
        std::string method;
        std::string placementId;  // empty for shows
        double time = 0;          // device clock
    };
    // One callback delivered to a listener.
    struct Delivery {
        std::string interfaceName;
        std::string method;
        std::string placementId;
        double time = 0;
    };

    SimulatedAdManager();
    ~SimulatedAdManager();
    SimulatedAdManager(const SimulatedAdManager&) = delete;
    SimulatedAdManager& operator=(const SimulatedAdManager&) = delete;

    // Defines the Android class on the device.
    void Install(AndroidClassRegistry& classes);

    // Who delivers, and the profile that answers unscripted requests (none: the defaults).
    void SetThreading(AdThreading threading);
    AdThreading threading() const;
    void UseProfile(const AdProfile& profile);
    void ClearProfile();

    void ScriptLoad(AdLoadScript script);
    void ScriptLoad(const std::string& placementId, AdLoadScript script);
    void ScriptShow(AdShowScript script);
    void ScriptShow(const std::string& placementId, AdShowScript script);
    void SetDefaultLoad(AdLoadScript script);
    void SetDefaultShow(AdShowScript script);

    // Manual: delivers, on the calling thread, the answers due on the device clock (all of them with
    // PumpAll), in order; answers queued meanwhile by the listeners are delivered too when due. Returns
    // how many were delivered.
    size_t Pump();
    size_t PumpAll();
    // Threaded: blocks until every answer due by now has been delivered.
    void WaitIdle();
    // Answers not yet delivered (loads that never answer are not counted).
    size_t pendingAnswers() const;

    // The device clock, moved by the frames (and by tests).
    void Advance(double seconds);
    double now() const;

    std::vector<Request> requests() const;
    std::vector<Delivery> deliveries() const;
    // Loads requested and not yet answered; a load that never answers stays in flight.
    int loadsInFlight() const;
    int maxLoadsInFlight() const;
    int showsRequested() const;

    // Stops the worker thread; undelivered answers are dropped.
    void Stop();

private:
    class Advert;
    struct Answer {
        double due = 0;
        uint64_t seq = 0;
        std::shared_ptr<AndroidProxy> listener;
        std::string method;
        AndroidArgs args;
        std::string placementId;
        bool endsLoad = false;
    };

    void Load(AdKind kind, const AndroidArgs& args);
    void Show(AdKind kind, const AndroidArgs& args);
    AdLoadScript NextLoad(const std::string& placementId, AdKind kind);
    AdShowScript NextShow(const std::string& placementId, AdKind kind);
    double Uniform(double min, double max);
    bool Chance(double p);
    void QueueLocked(double delay, std::shared_ptr<AndroidProxy> listener, std::string method,
                     AndroidArgs args, const std::string& placementId, bool endsLoad = false);
    bool HasDueLocked() const;
    // Takes the next due answer off the queue; false when none is due.
    bool TakeDueLocked(bool ignoreTime, Answer& out);
    void Deliver(const Answer& answer);
    size_t PumpWhere(bool ignoreTime);
    void WaitIdleLocked(std::unique_lock<std::mutex>& lock);
    void StartWorkerLocked(std::unique_lock<std::mutex>& lock);
    void StopWorker(std::unique_lock<std::mutex>& lock);
    void WorkerLoop();

    static constexpr double kEpsilon = 1e-9;

    const uint64_t id_;  // adverts of another manager (an earlier runtime) are refused
    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the worker: new answers, a moved clock, stop
    std::condition_variable idle_;  // waiters: the worker finished what was due
    std::thread worker_;
    bool stopping_ = false;
    bool delivering_ = false;
    AdThreading threading_ = AdThreading::Manual;

    double clock_ = 0;
    uint64_t nextSeq_ = 1;
    uint64_t releasedSeq_ = 1;  // lockstep: answers queued before the last Advance
    std::map<std::pair<double, uint64_t>, Answer> queue_;

    bool hasProfile_ = false;
    AdProfile profile_;
    std::mt19937 random_;
    std::deque<AdLoadScript> loadScript_;
    std::deque<AdShowScript> showScript_;
    std::map<std::string, std::deque<AdLoadScript>> loadScriptById_;
    std::map<std::string, std::deque<AdShowScript>> showScriptById_;
    AdLoadScript defaultLoad_;
    AdShowScript defaultShow_;

    std::vector<Request> requests_;
    std::vector<Delivery> deliveries_;
    int loadsInFlight_ = 0;
    int maxLoadsInFlight_ = 0;
    int showsRequested_ = 0;
    std::vector<std::weak_ptr<Advert>> adverts_;  // handed out and perhaps never shown
};

}  // namespace engine
