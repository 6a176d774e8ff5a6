#include "app/sim/workarounds.h"

#include <exception>

#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "foundation/messaging/msg_center.h"

namespace game::sim {

bool PrologueWorkaround::SaveExists(const std::filesystem::path& dataDir) {
    std::error_code ec;
    return std::filesystem::exists(dataDir / "adult.kvs", ec);
}

bool PrologueWorkaround::Apply(bool saveExistedBeforeStart) {
    if (saveExistedBeforeStart) return false;
    PlayerData::Instance().SetStory(1);
    return true;
}

StartOfPlayWorkaround::StartOfPlayWorkaround(engine::Runtime& runtime, std::string worldScene)
    : runtime_(runtime),
      worldScene_(std::move(worldScene)),
      onLoaded_(this, &StartOfPlayWorkaround::OnSceneLoaded) {
    engine::SceneManager::sceneLoaded.Add(onLoaded_);
    hook_ = runtime_.AddPhaseHook(engine::Phase::Update, [this] { Tick(); });
}

StartOfPlayWorkaround::~StartOfPlayWorkaround() {
    engine::SceneManager::sceneLoaded.Remove(onLoaded_);
    runtime_.RemovePhaseHook(hook_);
}

void StartOfPlayWorkaround::OnSceneLoaded(engine::Scene* scene, engine::LoadSceneMode /*mode*/) {
    if (loadedAt_ < 0 && scene && scene->name() == worldScene_) loadedAt_ = runtime_.time();
}

void StartOfPlayWorkaround::Tick() {
    if (done_ || loadedAt_ < 0 || runtime_.time() - loadedAt_ < kDelaySeconds - 1e-9) return;
    done_ = true;
    // The display, once it is there, sends it itself.
    if (runtime_.resources().Locate(kDisplayTemplate, {".json"})) return;
    sent_ = true;
    try {
        MsgCenter::Instance().SendMsg(MsgType::GameStart);
    } catch (...) {
        engine::Debug::LogException(std::current_exception(), "start of play: GameStart");
    }
}

}  // namespace game::sim
