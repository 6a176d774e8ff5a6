// A listener proxy for tests of the advert manager: records every callback with the thread it came on.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/android_bridge.h"

namespace testing_support {

// Construction registers one handler per callback name, all appending to one list in the order
// they take the lock; readers get copies, so a test can look while callbacks still arrive.
class RecordingListener : public engine::AndroidProxy {
public:
    struct Callback {
        std::string method;
        engine::AndroidArgs args;
        std::thread::id thread;
    };

    explicit RecordingListener(std::string interfaceName) : AndroidProxy(std::move(interfaceName)) {
        for (const char* m : {"onRequestAd", "onReadyAd", "onShowAd", "onClickAd", "onCloseAd", "onErrorAd",
                              "onCompletedAd"}) {
            // Each handler owns its `name` but only points at the listener, which must therefore
            // outlive any callback.
            On(m, [this, name = std::string(m)](const engine::AndroidArgs& a) {
                std::lock_guard lock(mutex_);
                // The id is taken inside the handler, so it names the delivering thread, not the
                // test's.
                calls_.push_back({name, a, std::this_thread::get_id()});
            });
        }
    }

    std::vector<Callback> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    std::vector<std::string> methods() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& c : calls_)
            out.push_back(c.method);
        return out;
    }
    // The advert of the last onReadyAd, or null.
    std::shared_ptr<engine::AndroidObject> advert() const {
        std::lock_guard lock(mutex_);
        // Searched from the newest: after onReadyAd, onCloseAd, onReadyAd, onShowAd it skips
        // onShowAd and returns the second onReadyAd's first argument.
        for (auto it = calls_.rbegin(); it != calls_.rend(); ++it) {
            if (it->method == "onReadyAd") return it->args.Object(0);
        }
        return nullptr;
    }
    void Clear() {
        // Forgets the adverts too: advert() is null until the next onReadyAd.
        std::lock_guard lock(mutex_);
        calls_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Callback> calls_;
};

}  // namespace testing_support
