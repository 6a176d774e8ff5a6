/*
 * Plays the part of an advert SDK: it takes load and show calls, picks an outcome from scripts, a
 * seeded profile or defaults, and answers by calling the listener later. Load and Show only queue
 * answers, keyed by due time and then sequence number; delivery happens elsewhere, either in Pump
 * on the caller's thread or in WorkerLoop. Time moves only through Advance, so nothing falls due
 * by itself. One mutex guards the queue, clock, scripts and counters, and it is released around
 * listener calls because listeners may come straight back into Load or Show. Stop ends the worker,
 * drops the queue and breaks the ties between adverts and listeners.
 */
#include "engine/platform/simulated_ad_manager.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/platform/android_device.h"

namespace engine {

namespace {

// Ids start at 1 and rise with each manager built, so an advert can be matched to the manager that
// loaded it even after that manager is gone.
std::atomic<uint64_t> g_nextManagerId{1};

// Names used in the request record and in error texts. They have to match the names registered in
// Install, odd spellings included. For a banner the "show" call is the one that closes it.
const char* MethodOfKind(SimulatedAdManager::AdKind kind, bool show) {
    switch (kind) {
        case SimulatedAdManager::AdKind::Video:
            return show ? "showVideoAd" : "loadVideoAd";
        case SimulatedAdManager::AdKind::Interstitial:
            return show ? "showInserAd" : "loadInsertAd";
        case SimulatedAdManager::AdKind::Banner:
            return show ? "closeBannerAd" : "loadBanner";
    }
    return "?";
}

// The manager of the live device: the Android object may be kept across runtimes (the game caches it),
// so every call finds the manager anew.
SimulatedAdManager& LiveManager() {
    // Looked up at call time, never stored: a reference kept from an earlier device would dangle.
    return AndroidDevice::Get().adverts();
}

}  // namespace

// An advert handed to onReadyAd; shown at most once. Like the phone's SDK it holds its listener until
// the show; the listener often keeps the advert too, so the manager lets go of the listeners of adverts
// never shown when it stops, and the pair cannot outlive the device.
class SimulatedAdManager::Advert : public AndroidObject {
public:
    Advert(uint64_t owner, AdKind kind, std::string placementId, std::shared_ptr<AndroidProxy> listener)
        : AndroidObject(kAdvertClass),
          owner(owner),
          kind(kind),
          placementId(std::move(placementId)),
          listener(std::move(listener)) {}

    const uint64_t owner;
    const AdKind kind;
    const std::string placementId;
    // Guarded by the manager's lock.
    std::shared_ptr<AndroidProxy> listener;  // until shown
    // Weak, so an advert the game keeps after its show does not keep the listener alive as well.
    std::weak_ptr<AndroidProxy> shownTo;     // after: where a second show's error goes
    bool shown = false;
};

// Seeding from profile_ relies on profile_ being declared before random_ in the class, since
// members are built in declaration order.
SimulatedAdManager::SimulatedAdManager() : id_(g_nextManagerId.fetch_add(1)), random_(profile_.seed) {}

SimulatedAdManager::~SimulatedAdManager() {
    // A std::thread destroyed while still joinable ends the process, so the worker has to be
    // joined first. A second Stop finds no worker and an empty queue.
    Stop();
}

void SimulatedAdManager::Install(AndroidClassRegistry& classes) {
    // Built once per process and shared by all managers. It holds no manager state; its methods go
    // through LiveManager, so an instance fetched earlier still reaches the current device.
    static const std::shared_ptr<AndroidObject> instance = [] {
        struct Instance : AndroidObject {
            Instance() : AndroidObject(kClassName) {
                Method("loadVideoAd", [](const AndroidArgs& a) { LiveManager().Load(AdKind::Video, a); });
                Method("loadInsertAd",
                       [](const AndroidArgs& a) { LiveManager().Load(AdKind::Interstitial, a); });
                Method("loadBanner", [](const AndroidArgs& a) { LiveManager().Load(AdKind::Banner, a); });
                Method("showVideoAd", [](const AndroidArgs& a) { LiveManager().Show(AdKind::Video, a); });
                Method("showInserAd",
                       [](const AndroidArgs& a) { LiveManager().Show(AdKind::Interstitial, a); });
                Method("closeBannerAd", [](const AndroidArgs& a) { LiveManager().Show(AdKind::Banner, a); });
            }
        };
        return std::make_shared<Instance>();
    }();
    auto cls = std::make_shared<AndroidClass>(kClassName);
    cls->StaticMethod("getInstance", [](const AndroidArgs& a) {
        a.Expect(0);
        return AndroidValue(instance);
    });
    classes.Register(std::move(cls));
}

// ---- configuration ---------------------------------------------------------------------------------

void SimulatedAdManager::SetThreading(AdThreading threading) {
    std::unique_lock lock(mutex_);
    // Switching between Threaded and Lockstep keeps the running worker, which reads threading_
    // afresh under the lock each time it looks for a due answer. Going to Manual joins the worker
    // and leaves undelivered answers queued for Pump.
    if (threading == threading_) return;
    threading_ = threading;
    if (threading == AdThreading::Manual) {
        StopWorker(lock);
    } else if (!worker_.joinable()) {
        StartWorkerLocked(lock);
    }
}

AdThreading SimulatedAdManager::threading() const {
    std::lock_guard lock(mutex_);
    return threading_;
}

void SimulatedAdManager::UseProfile(const AdProfile& profile) {
    std::lock_guard lock(mutex_);
    profile_ = profile;
    hasProfile_ = true;
    // Reseeding here makes the draws start over, so setting the same profile again repeats the
    // same sequence for the same requests.
    random_.seed(profile.seed);
}

void SimulatedAdManager::ClearProfile() {
    std::lock_guard lock(mutex_);
    // Scripts are not touched and still come first; only requests without a script change, from
    // profile draws to the defaults.
    hasProfile_ = false;
}

void SimulatedAdManager::ScriptLoad(AdLoadScript script) {
    std::lock_guard lock(mutex_);
    loadScript_.push_back(script);
}

void SimulatedAdManager::ScriptLoad(const std::string& placementId, AdLoadScript script) {
    std::lock_guard lock(mutex_);
    loadScriptById_[placementId].push_back(script);
}

void SimulatedAdManager::ScriptShow(AdShowScript script) {
    std::lock_guard lock(mutex_);
    showScript_.push_back(script);
}

void SimulatedAdManager::ScriptShow(const std::string& placementId, AdShowScript script) {
    std::lock_guard lock(mutex_);
    showScriptById_[placementId].push_back(script);
}

void SimulatedAdManager::SetDefaultLoad(AdLoadScript script) {
    std::lock_guard lock(mutex_);
    defaultLoad_ = script;
}

void SimulatedAdManager::SetDefaultShow(AdShowScript script) {
    std::lock_guard lock(mutex_);
    defaultShow_ = script;
}

// ---- the Android calls -----------------------------------------------------------------------------

void SimulatedAdManager::Load(AdKind kind, const AndroidArgs& args) {
    args.Expect(2);
    const std::string& id = args.String(0);
    auto listener = args.Proxy(1);
    // The argument checks throw before anything is recorded, so a refused call uses up no script
    // and does not count as a load in flight.
    if (!listener) throw AndroidException("argument 2: the listener is null");
    const char* wanted = kind == AdKind::Video ? kVideoListener : kAdListener;
    if (!listener->Implements(wanted)) {
        throw AndroidException(
            fmt::format("argument 2: expected a {}, got a {}", wanted, listener->interfaceName()));
    }

    std::lock_guard lock(mutex_);
    requests_.push_back({MethodOfKind(kind, false), id, clock_});
    AdLoadScript s = NextLoad(id, kind);
    // Counted before the outcome is looked at: a load that gets no answer returns below and stays
    // in the count for good.
    ++loadsInFlight_;
    maxLoadsInFlight_ = std::max(maxLoadsInFlight_, loadsInFlight_);
    if (s.outcome == AdLoadOutcome::NoAnswer) return;
    // Queued before the final answer, so it has the lower sequence number and arrives first even
    // when the load delay is 0.
    QueueLocked(0, listener, "onRequestAd", {}, id);
    if (s.outcome == AdLoadOutcome::Ready) {
        auto advert = std::make_shared<Advert>(id_, kind, id, listener);
        // Adverts the game has dropped are pruned at each ready load, which keeps this list from
        // growing over a long run.
        std::erase_if(adverts_, [](const std::weak_ptr<Advert>& a) { return a.expired(); });
        adverts_.push_back(advert);
        // The queued argument is what keeps the advert alive until onReadyAd; adverts_ holds only
        // a weak reference. The final true marks this as the answer that ends the load.
        QueueLocked(s.delay, listener, "onReadyAd", {advert}, id, true);
    } else {
        QueueLocked(s.delay, listener, "onErrorAd", {kNoFill, "no fill"}, id, true);
    }
    wake_.notify_all();
}

void SimulatedAdManager::Show(AdKind kind, const AndroidArgs& args) {
    const char* method = MethodOfKind(kind, true);
    args.Expect(1);
    auto advert = std::dynamic_pointer_cast<Advert>(args.Object(0));
    // The cast gives null for any other kind of object, and the owner check refuses an advert
    // loaded by a different manager.
    if (!advert || advert->owner != id_) {
        throw AndroidException("argument 1: expected an advert of this advert manager");
    }
    if (advert->kind != kind) {
        throw AndroidException(fmt::format("argument 1: an advert loaded by {} cannot go to {}",
                                           MethodOfKind(advert->kind, false), method));
    }

    std::shared_ptr<AndroidProxy> listener;  // outlives the lock: it may be the last reference
    std::lock_guard lock(mutex_);
    requests_.push_back({method, advert->placementId, clock_});
    const std::string& id = advert->placementId;
    // The queued answers keep the listener until they are delivered; the advert lets go of it.
    listener = advert->shown ? advert->shownTo.lock() : advert->listener;
    advert->shownTo = listener;
    advert->listener.reset();
    // Closing a banner sends no callback, takes no script and is not counted in showsRequested_.
    // Its listener is released all the same.
    if (kind == AdKind::Banner) {
        advert->shown = true;
        return;
    }
    if (!listener) return;  // let go of when the manager stopped
    ++showsRequested_;
    // A repeated show is counted but returns before NextShow, so it neither uses up a script nor
    // draws from the profile.
    if (advert->shown) {
        QueueLocked(0, listener, "onErrorAd", {kAlreadyShown, "advert already shown"}, id);
        wake_.notify_all();
        return;
    }
    advert->shown = true;
    AdShowScript s = NextShow(id, kind);
    double d = std::max(0.0, s.duration);
    // For a clicked video of 20 seconds shown at clock 100, onShowAd is due at 100, onClickAd at
    // 110, and onCompletedAd and onCloseAd both at 120. The last two share a due time, so the
    // order of these calls decides which arrives first. An interstitial gets no onCompletedAd.
    switch (s.outcome) {
        case AdShowOutcome::Completed:
            QueueLocked(0, listener, "onShowAd", {}, id);
            if (s.clicked) QueueLocked(d / 2, listener, "onClickAd", {}, id);
            if (kind == AdKind::Video) QueueLocked(d, listener, "onCompletedAd", {}, id);
            QueueLocked(d, listener, "onCloseAd", {}, id);
            break;
        case AdShowOutcome::ClosedEarly:
            QueueLocked(0, listener, "onShowAd", {}, id);
            if (s.clicked) QueueLocked(d / 2, listener, "onClickAd", {}, id);
            QueueLocked(d, listener, "onCloseAd", {}, id);
            break;
        case AdShowOutcome::Error:
            QueueLocked(0, listener, "onErrorAd", {kShowFailed, "show failed"}, id);
            break;
        // The advert still counts as shown, and its listener has already been let go of.
        case AdShowOutcome::NoAnswer:
            break;
    }
    wake_.notify_all();
}

AdLoadScript SimulatedAdManager::NextLoad(const std::string& placementId, AdKind) {
    // A placement's own queue may be present but used up; it then falls through to the shared
    // queue. With one script for a placement, its second load takes the next shared script.
    if (auto it = loadScriptById_.find(placementId); it != loadScriptById_.end() && !it->second.empty()) {
        AdLoadScript s = it->second.front();
        it->second.pop_front();
        return s;
    }
    if (!loadScript_.empty()) {
        AdLoadScript s = loadScript_.front();
        loadScript_.pop_front();
        return s;
    }
    if (!hasProfile_) return defaultLoad_;
    AdLoadScript s;
    // Two draws per load, delay first, whatever the outcome. With the default range of 1 to 3
    // seconds, a draw of 0.5 gives a delay of 2.
    s.delay = Uniform(profile_.loadDelayMin, profile_.loadDelayMax);
    s.outcome = Chance(profile_.loadErrorChance) ? AdLoadOutcome::Error : AdLoadOutcome::Ready;
    return s;
}

AdShowScript SimulatedAdManager::NextShow(const std::string& placementId, AdKind kind) {
    if (auto it = showScriptById_.find(placementId); it != showScriptById_.end() && !it->second.empty()) {
        AdShowScript s = it->second.front();
        it->second.pop_front();
        return s;
    }
    if (!showScript_.empty()) {
        AdShowScript s = showScript_.front();
        showScript_.pop_front();
        return s;
    }
    if (!hasProfile_) return defaultShow_;
    AdShowScript s;
    // Every draw is made whatever the outcome, so one request never shifts the next one's draws.
    bool error = Chance(profile_.showErrorChance);
    bool watched = Chance(profile_.watchedChance);
    s.clicked = Chance(profile_.clickChance);
    // Drawn even when unused, for five draws per show in a fixed order. Reordering or skipping one
    // changes the results of a seeded run.
    double early = Uniform(0.2, 0.8);
    s.duration = kind == AdKind::Video
                     ? Uniform(profile_.videoSecondsMin, profile_.videoSecondsMax)
                     : Uniform(profile_.interstitialSecondsMin, profile_.interstitialSecondsMax);
    if (error) {
        s.outcome = AdShowOutcome::Error;
    } else if (kind == AdKind::Video && !watched) {
        s.outcome = AdShowOutcome::ClosedEarly;
        // A 20 second video with an early factor of 0.5 closes after 10 seconds, and a click, if
        // any, comes at 5.
        s.duration *= early;
    } else {
        s.outcome = AdShowOutcome::Completed;
    }
    return s;
}

double SimulatedAdManager::Uniform(double min, double max) {
    // Our own mapping of the generator's output, the same on every standard library.
    double u = static_cast<double>(random_()) / 4294967296.0;
    // The generator yields 32-bit values, so u is at least 0 and below 1.
    return min + (max - min) * u;
}

bool SimulatedAdManager::Chance(double p) {
    // As the draw stays below 1, a chance of 0 never succeeds and a chance of 1 always does.
    return Uniform(0, 1) < p;
}

// ---- the answer queue ------------------------------------------------------------------------------

void SimulatedAdManager::QueueLocked(double delay, std::shared_ptr<AndroidProxy> listener, std::string method,
                                     AndroidArgs args, const std::string& placementId, bool endsLoad) {
    Answer a;
    // A negative delay counts as 0, so an answer is never due before the clock time at which it
    // was queued.
    a.due = clock_ + std::max(0.0, delay);
    a.seq = nextSeq_++;
    a.listener = std::move(listener);
    a.method = std::move(method);
    a.args = std::move(args);
    a.placementId = placementId;
    a.endsLoad = endsLoad;
    // The sequence number makes each key unique and keeps answers with equal due times in the
    // order they were queued.
    auto key = std::make_pair(a.due, a.seq);
    queue_.emplace(key, std::move(a));
}

bool SimulatedAdManager::HasDueLocked() const {
    if (queue_.empty()) return false;
    // Only the head needs a look, because the map is sorted by due time. In lockstep, if Advance
    // set releasedSeq_ to 5, answers 1 to 4 may leave, while one queued afterwards gets number 5
    // and waits for the next Advance.
    const auto& [due, seq] = queue_.begin()->first;
    // In lockstep an answer waits for the first frame after it was queued, however short its delay, so
    // that where it lands never depends on how fast the worker is.
    if (threading_ == AdThreading::Lockstep && seq >= releasedSeq_) return false;
    // The tolerance absorbs rounding in the summed clock: ten steps of 0.1 add up to slightly less
    // than 1.0, yet an answer due at 1.0 should leave then.
    return due <= clock_ + kEpsilon;
}

bool SimulatedAdManager::TakeDueLocked(bool ignoreTime, Answer& out) {
    if (queue_.empty()) return false;
    if (!ignoreTime && !HasDueLocked()) return false;
    auto it = queue_.begin();
    out = std::move(it->second);
    queue_.erase(it);
    // A load ends as its answer leaves, before the listener sees it, so the next load it allows is
    // never counted together with this one.
    if (out.endsLoad) --loadsInFlight_;
    // Recorded as the answer leaves the queue, so the entry is there before the listener runs and
    // stays even if the listener throws.
    deliveries_.push_back({out.listener->interfaceName(), out.method, out.placementId, clock_});
    return true;
}

void SimulatedAdManager::Deliver(const Answer& answer) {
    // Call this without the lock. Whatever a listener throws is logged here; on the worker thread
    // an escaping exception would end the process.
    try {
        answer.listener->Invoke(answer.method, answer.args);
    } catch (...) {
        LogStream::Write(LogType::Exception,
                         fmt::format("Android listener {}.{}: {}", answer.listener->interfaceName(),
                                     answer.method, ExceptionMessage(std::current_exception())),
                         ExceptionStackTrace(std::current_exception()));
    }
}

size_t SimulatedAdManager::Pump() {
    return PumpWhere(false);
}

size_t SimulatedAdManager::PumpAll() {
    return PumpWhere(true);
}

size_t SimulatedAdManager::PumpWhere(bool ignoreTime) {
    size_t n = 0;
    for (;;) {
        Answer a;
        {
            // The lock is taken anew for each answer and dropped before Deliver, so a listener can
            // queue more answers, which this same loop then picks up if they are due. With
            // ignoreTime set it runs until the queue is empty, without moving the clock.
            std::lock_guard lock(mutex_);
            if (threading_ != AdThreading::Manual) {
                throw Exception("the advert manager delivers on its own thread; Pump is for manual mode");
            }
            if (!TakeDueLocked(ignoreTime, a)) break;
        }
        Deliver(a);
        ++n;
    }
    return n;
}

size_t SimulatedAdManager::pendingAnswers() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void SimulatedAdManager::Advance(double seconds) {
    std::unique_lock lock(mutex_);
    clock_ += std::max(0.0, seconds);
    // Releases everything queued so far. Answers that listeners queue during the wait below get
    // higher numbers and stay for the next frame.
    releasedSeq_ = nextSeq_;
    if (!worker_.joinable()) return;
    wake_.notify_all();
    // Only lockstep blocks the frame here; in Threaded mode the worker is just woken. A listener
    // must not call Advance in lockstep, as it would wait for its own delivery to end.
    if (threading_ == AdThreading::Lockstep) WaitIdleLocked(lock);
}

void SimulatedAdManager::WaitIdle() {
    std::unique_lock lock(mutex_);
    if (worker_.joinable()) WaitIdleLocked(lock);
}

void SimulatedAdManager::WaitIdleLocked(std::unique_lock<std::mutex>& lock) {
    // delivering_ is tested too because an answer being delivered has already left the queue.
    // stopping_ lets a waiter leave while answers are still queued.
    idle_.wait(lock, [this] { return stopping_ || (!delivering_ && !HasDueLocked()); });
}

double SimulatedAdManager::now() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

std::vector<SimulatedAdManager::Request> SimulatedAdManager::requests() const {
    // The record is returned as a copy made under the lock, so the caller can go through it while
    // the worker adds to the original.
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<SimulatedAdManager::Delivery> SimulatedAdManager::deliveries() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

int SimulatedAdManager::loadsInFlight() const {
    std::lock_guard lock(mutex_);
    return loadsInFlight_;
}

int SimulatedAdManager::maxLoadsInFlight() const {
    std::lock_guard lock(mutex_);
    return maxLoadsInFlight_;
}

int SimulatedAdManager::showsRequested() const {
    std::lock_guard lock(mutex_);
    return showsRequested_;
}

// ---- the worker ------------------------------------------------------------------------------------

void SimulatedAdManager::StartWorkerLocked(std::unique_lock<std::mutex>&) {
    // The caller holds the lock, so the new thread waits at its first lock until the caller lets
    // go.
    stopping_ = false;
    worker_ = std::thread([this] { WorkerLoop(); });
}

void SimulatedAdManager::StopWorker(std::unique_lock<std::mutex>& lock) {
    if (!worker_.joinable()) return;
    stopping_ = true;
    wake_.notify_all();
    idle_.notify_all();
    // Moved to a local so that worker_ is no longer joinable while the lock is open; another
    // caller then returns at once instead of joining twice.
    std::thread worker = std::move(worker_);
    // The worker needs this lock to see stopping_ and leave its loop, so joining with it held
    // would deadlock. For the same reason a listener must not stop the manager from the worker
    // thread.
    lock.unlock();
    worker.join();
    lock.lock();
    stopping_ = false;
}

void SimulatedAdManager::WorkerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        Answer a;
        if (TakeDueLocked(false, a)) {
            delivering_ = true;
            lock.unlock();
            Deliver(a);
            a = Answer();  // the listener is let go of off the lock too
            lock.lock();
            delivering_ = false;
            continue;
        }
        idle_.notify_all();
        // No timeout is needed, since the clock moves only in Advance, which notifies. The queue
        // is checked and the wait begun under one hold of the lock, so no notification is lost,
        // and a spurious wake just goes round the loop again.
        wake_.wait(lock);
    }
    idle_.notify_all();
}

void SimulatedAdManager::Stop() {
    std::unique_lock lock(mutex_);
    // The worker goes first, so no delivery is under way while the queue is emptied.
    StopWorker(lock);
    threading_ = AdThreading::Manual;
    // Let go of everything off the lock: a listener's destructor may call back.
    auto queue = std::move(queue_);
    // A moved-from map is valid but its contents are unspecified, so it is cleared explicitly.
    queue_.clear();
    std::vector<std::shared_ptr<AndroidProxy>> listeners;
    for (auto& weak : adverts_) {
        // Taking the listener out breaks the cycle of a listener and an advert that hold each
        // other. Adverts already shown give a null pointer here, which does no harm.
        if (auto advert = weak.lock()) listeners.push_back(std::move(advert->listener));
    }
    adverts_.clear();
    // Needed explicitly: locals are destroyed in reverse order, so the listeners and the queue
    // would otherwise go before the lock did, with the mutex still held.
    lock.unlock();
}

}  // namespace engine
