/*
 * Opens the save at start, works out how long the player was away and keeps the save current while
 * the game runs. Init selects the file before InitGame reads it; InitGame measures the absence,
 * rolls the day over if needed and sets is_init. From then on Update stamps the online time about
 * once a second, and the next start measures the absence from that stamp.
 */
#include "data/save/global_center.h"

#include "data/save/player_data.h"
#include "engine/core/registry.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/utility/util.h"

namespace game {

ENGINE_REGISTRATION(GlobalCenter) {
    engine::TypeRegistry::Get()
        .Component<GlobalCenter>("GlobalCenter")
        .Field("sceneName", &GlobalCenter::sceneName);
}

void GlobalCenter::Init() {
    MonoSingleton::Init();
    auto& pd = PlayerData::Instance();
    pd.SetKvsSetting("adult.kvs");
    pd.SetRole(Role::Adult);
    InitGame();
}

void GlobalCenter::InitGame() {
    auto& pd = PlayerData::Instance();
    pd.IsFirstLogin = false;
    int last = pd.GetLastOnlineTime();
    // A negative value marks a save with no online time yet; without this case the whole clock
    // value would count as time away.
    if (last < 0) {
        pd.OfflineTime = 0;
    } else {
        int now = Util::CurrentTimeToSeconds();
        pd.OfflineTime = now - last;
        pd.AddAntiOutTime((now - last) / 60);
    }
    if (pd.IsNextDay()) {
        pd.SetLastLoginTime();
        OnEverydayEvent();
    } else if (pd.GetAntiOutTime() > 300) {
        // More than 300 minutes away in total clear both counters; on a new day OnEverydayEvent
        // has already done so.
        pd.SetAntiOutTime(0);
        pd.SetAntiTime(0);
    }
    is_init = true;
}

void GlobalCenter::OnEverydayEvent() {
    auto& pd = PlayerData::Instance();
    pd.SetTurntabTimes(0);
    pd.SetSignFlag(0);
    // Widened: a stored count of the smallest int would overflow the difference.
    pd.AddDollarEveUsetime(1 - static_cast<int64_t>(pd.GetDollarEveUsetime()));
    pd.SetAntiTime(0);
    pd.SetAntiOutTime(0);
    // TaskManager reads this when it is built and then drops the stored daily tasks.
    pd.IsFirstLogin = true;
}

void GlobalCenter::Start() {
    InitSence();
    // The periodic save is armed before the panel opens, so a panel that fails to open cannot stop it.
    InvokeRepeating([this] { SaveAllData(); }, 3.0f, 3.0f);
    Vessmark::UIManager::Instance()->Show("LoadingPanel", 4, true, true);
}

void GlobalCenter::InitSence() {
    if (!engine::SceneManager::IsLoaded(sceneName)) {
        engine::SceneManager::LoadScene(sceneName, engine::LoadSceneMode::Additive);
    }
}

void GlobalCenter::Update() {
    // Before is_init a stamp would overwrite the last online time that InitGame still has to read.
    if (is_init && engine::Time::time() > lastTime) {
        lastTime = engine::Time::time() + 1;
        OnSecondEvent();
    }
}

void GlobalCenter::OnSecondEvent() {
    PlayerData::Instance().SetLastOnlineTime(Util::CurrentTimeToSeconds());
}

void GlobalCenter::SaveAllData() {
    PlayerData::Instance().SaveAllData();
}

void GlobalCenter::OnApplicationQuit() {
    // The periodic save alone would lose up to its last 3 seconds.
    if (is_init) SaveAllData();
    MonoSingleton::OnApplicationQuit();
}

}  // namespace game
