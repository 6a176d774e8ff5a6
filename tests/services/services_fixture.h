// GameTest for the platform services: the save store on "adult.kvs", and the simulated advert manager
// answering by hand (Pump) so that every test decides when the Android side speaks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "engine/core/game_object.h"
#include "engine/platform/android_device.h"
#include "foundation/messaging/msg_center.h"
#include "services/adverts/ad.h"
#include "services/adverts/ad_manager.h"
#include "tests/support/game_fixture.h"

namespace testing_support {

class ServicesTest : public GameTest {
protected:
    ServicesTest() { game::PlayerData::Instance().SetKvsSetting("adult.kvs"); }

    engine::SimulatedAdManager& ads() { return engine::AndroidDevice::Get().adverts(); }

    // An object switched on after its component's fields are set, as a template would build it.
    template <class T>
    T* Make(const std::string& name, const std::function<void(T&)>& setUp = {}) {
        auto* go = engine::GameObject::Create(name);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        if (setUp) setUp(*c);
        go->SetActive(true);
        return c;
    }

    game::AdManager* MakeManager(bool debug = false) {
        return Make<game::AdManager>("AdManager", [&](game::AdManager& m) { m.debug = debug; });
    }

    // The placement service over the given keys, each kept loaded as a rewarded video unless its key
    // starts with "int_".
    game::AD* MakeAD(std::map<std::string, std::string> ids, std::vector<std::string> autoKeys = {}) {
        return Make<game::AD>("AD", [&](game::AD& ad) {
            ad.idsMap = std::move(ids);
            for (const auto& key : autoKeys) {
                bool interstitial = key.rfind("int_", 0) == 0;
                ad.autoLoad.push_back(
                    {interstitial ? game::AD::ADType::Interstitial : game::AD::ADType::Reward, key});
            }
        });
    }

    // One frame in which the Android side first delivers what is due.
    void Frame(int frames = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < frames; ++i) {
            ads().Pump();
            Step(1, dt);
        }
    }
    void FrameSeconds(double seconds, double dt = 1.0 / 60.0) {
        double end = runtime().unscaledTime() + seconds - 1e-9;
        while (runtime().unscaledTime() < end)
            Frame(1, dt);
    }

    // Placement ids the Android side was asked to load, in order.
    std::vector<std::string> Loads() {
        std::vector<std::string> out;
        for (const auto& r : ads().requests()) {
            if (r.method == "loadVideoAd" || r.method == "loadInsertAd") out.push_back(r.placementId);
        }
        return out;
    }

    // Results a callback received.
    struct Results {
        std::vector<bool> got;
        std::function<void(bool)> Callback() {
            return [this](bool r) { got.push_back(r); };
        }
    };
};

// Counts TaskEvent messages by task kind while it lives.
class TaskEvents {
public:
    TaskEvents() {
        game::MsgCenter::Instance().RegisterObserver(game::MsgType::TaskEvent,
                                                     game::EventListenerDelegate(this, &TaskEvents::OnMsg));
    }
    ~TaskEvents() {
        game::MsgCenter::Instance().RemoveObserver(game::MsgType::TaskEvent,
                                                   game::EventListenerDelegate(this, &TaskEvents::OnMsg));
    }
    TaskEvents(const TaskEvents&) = delete;
    TaskEvents& operator=(const TaskEvents&) = delete;
    std::vector<game::TaskType> seen;
    // Something else to run when a task event arrives (order checks).
    std::function<void()> onEvent;

private:
    void OnMsg(game::MsgType, const game::MsgArgs& args) {
        seen.push_back(args.at(0).AsTaskType());
        if (onEvent) onEvent();
    }
};

}  // namespace testing_support
