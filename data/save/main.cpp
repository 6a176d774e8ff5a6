/*
 * Binds debug buttons to operations that apply the component's value to the player store or the
 * hero roster. Where a currency or level changes, a message follows the store call, so that a
 * listener reading the store finds the new number. Castle damage runs through a function
 * registered from outside, kept in one static shared by all Main components.
 */
#include "data/save/main.h"

#include "data/roster/hero_data_manager.h"
#include "data/save/player_data.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/platform/application.h"
#include "engine/save/kv_file.h"
#include "engine/save/player_prefs.h"
#include "foundation/framework/ui_manager.h"
#include "foundation/messaging/msg_center.h"

namespace game {

namespace {
// A static inside the function is built on first use, so registering works whatever the order in
// which files initialise their globals.
std::function<void(int)>& CastleInjury() {
    static std::function<void(int)> injure;
    return injure;
}
}  // namespace

ENGINE_REGISTRATION(Main) {
    auto b = engine::TypeRegistry::Get().Component<Main>("Main");
    b.Field("panelName", &Main::panelName).Field("value", &Main::value);
    // Debug buttons call these from the scene.
    for (const auto& entry : std::initializer_list<std::pair<const char*, void (Main::*)()>>{
             {"Clear", &Main::Clear},
             {"AddGold", &Main::AddGold},
             {"AddEXp", &Main::AddEXp},
             {"AddDiamond", &Main::AddDiamond},
             {"Tbo", &Main::Tbo},
             {"SetBExp", &Main::SetBExp},
             {"SetPExp", &Main::SetPExp},
             {"SetBattlefieldHP", &Main::SetBattlefieldHP},
             {"SetHeroID", &Main::SetHeroID},
             {"GetItem", &Main::GetItem}}) {
        // Copied out of the entry because the lambda outlives this loop.
        void (Main::*op)() = entry.second;
        b.Method(entry.first, 0, [op](Main& m, const std::vector<std::string>&) { (m.*op)(); });
    }
}

void Main::SetCastleInjury(std::function<void(int)> injure) {
    CastleInjury() = std::move(injure);
}

void Main::Awake() {
    engine::Application::SetTargetFrameRate(30);
    engine::SleepTimeout::Set(engine::SleepTimeout::NeverSleep);
}

void Main::Start() {
    Vessmark::UIManager::Instance()->Show(panelName, 4, true, true);
}

void Main::Clear() {
    // This also removes the install time, so GetInstallDay returns 0 until RecordInstallTime runs
    // again.
    engine::PlayerPrefs::Get().DeleteAll();
    for (const char* file : {"copy.kvs", "normal.kvs", "adult.kvs", "child.kvs"}) {
        engine::KvFile::DeleteFile(engine::Application::persistentDataPath() / file);
    }
}

void Main::AddGold() {
    // A negative value takes gold away, and one at least as large as the balance leaves 0.
    PlayerData::Instance().AddGold(value);
    MsgCenter::Instance().SendMsg(MsgType::GoldChange);
}

void Main::AddEXp() {
    PlayerData::Instance().AddPlayerExp(value, false);
    MsgCenter::Instance().SendMsg(MsgType::ExpChange);
}

void Main::AddDiamond() {
    PlayerData::Instance().AddDiamond(value);
    MsgCenter::Instance().SendMsg(MsgType::DiamondChange);
}

void Main::Tbo() {
    PlayerData::Instance().SetMonsterGroup(value);
}

void Main::SetBExp() {
    PlayerData::Instance().SetBattlefieldLevel(value);
    MsgCenter::Instance().SendMsg(MsgType::BattlefieldUpgrade);
}

void Main::SetPExp() {
    PlayerData::Instance().SetPlayerLevel(value);
    MsgCenter::Instance().SendMsg(MsgType::ExpChange);
}

void Main::SetBattlefieldHP() {
    // Calling an empty std::function throws, so the missing castle is reported first.
    if (!CastleInjury()) {
        engine::Debug::LogError("Main.SetBattlefieldHP: this scene has no castle");
        return;
    }
    CastleInjury()(value);
}

void Main::SetHeroID() {
    HeroDataManager::Instance().UnLockHero(value);
}

void Main::GetItem() {
    // Stores nothing itself: listeners get the message of a monster's death with the zero vector
    // first and value fourth.
    MsgCenter::Instance().SendMsg(MsgType::MonsterDead, {engine::Vector3{0, 0, 0}, 0, 0, value, 1});
}

}  // namespace game
