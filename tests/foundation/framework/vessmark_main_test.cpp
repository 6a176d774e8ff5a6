/*
 * Brings the boot component up and checks what it leaves behind in the logger, the language
 * manager and the command service. Two tests load the Boot scene, one with the debug service
 * allowed by the runtime and one without. The others build the component on an object that is
 * switched off, set its fields, and then either call its methods directly or activate the object
 * to let startup run. Logger and language state is global, so the checks read it through static
 * calls rather than from the component.
 */
#include "foundation/framework/vessmark_main.h"

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "foundation/framework/command_service.h"
#include "foundation/framework/i18n_mgr.h"
#include "foundation/framework/log.h"
#include "tests/support/game_fixture.h"

namespace {

using Vessmark::Log;
using Vessmark::VessmarkMain;

class VessmarkMainTest : public testing_support::GameTest {};

TEST_F(VessmarkMainTest, DefaultsStartEverythingFromTheBootScene) {
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Boot"), nullptr);
    auto* m = VessmarkMain::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Log::EnabledInfo());
    EXPECT_TRUE(Log::EnabledWaring());
    EXPECT_TRUE(Log::EnabledError());
    EXPECT_TRUE(Log::LogCallback());
    EXPECT_FALSE(Log::WriteLog());
    EXPECT_EQ(Log::CacheSize(), 1024);
    EXPECT_TRUE(Log::Initialized());
    EXPECT_EQ(Vessmark::I18NMgr::LanguageFolder(), "Language");
    EXPECT_EQ(Vessmark::I18NMgr::Instance().CurrentLanguageData()->Id, 0);
    auto* service = m->commandService();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Ip, "127.0.0.1");
    EXPECT_EQ(service->Port, 10086);
    EXPECT_EQ(service->CacheSize, 1024);
    if (service->IsListening()) {
        EXPECT_EQ(service->BoundPort(), 10086);
    } else {
        // Another game or test on this machine holds the port: the service must have tried exactly it.
        EXPECT_NE(Log::Cache().find("bind 127.0.0.1:10086: Address already in use"), std::string::npos)
            << Log::Cache();
    }
    // The port number is fixed, so the listener must not outlive the test and keep it occupied.
    service->Close();
}

// Headless runs side by side keep the service off through the runtime, whatever the boot scene says: no
// service, so no port is taken; the logger and the language still start.
TEST_F(VessmarkMainTest, ARuntimeWithoutTheDebugServiceBootsTheSceneWithoutIt) {
    // Set before Restart, so that the runtime which loads the scene already carries the option.
    options_.debugCommandService = false;
    Restart();
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Boot"), nullptr);
    auto* m = VessmarkMain::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsEnableCommand()) << "the scene asks for it";
    EXPECT_EQ(m->commandService(), nullptr);
    // Searching the runtime as well catches a service that was created but not handed to the
    // component.
    EXPECT_EQ(engine::Runtime::Current().FindObjectOfType<Vessmark::CommandService>(true), nullptr);
    EXPECT_TRUE(Log::Initialized());
    EXPECT_EQ(Vessmark::I18NMgr::Instance().CurrentLanguageData()->Id, 0);
    // A bind failure would name the port in the log cache, so its absence shows that no failed
    // attempt was logged either.
    EXPECT_EQ(Log::Cache().find("10086"), std::string::npos) << Log::Cache();
}

TEST_F(VessmarkMainTest, FindLanguageData) {
    auto* go = engine::GameObject::Create("Vessmark");
    // Inactive before the component is added, so startup does not run with the default fields.
    go->SetActive(false);
    auto* m = go->AddComponent<VessmarkMain>();
    // The entry with Id 1 comes first, which proves that -1 searches for Id 0 and does not just
    // take the front element.
    m->_languageDatas = {{1, "B", "B"}, {0, "A", "A"}, {0, "A2", "A2"}};
    EXPECT_EQ(m->FindLanguageData(-1)->LanguageName, "A")
        << "-1 stands for the default, the first match wins";
    EXPECT_EQ(m->FindLanguageData(1)->LanguageName, "B");
    EXPECT_EQ(m->FindLanguageData(5), nullptr);
    m->_languageDatas = {{-1, "x", "x"}, {-1, "y", "y"}};
    // Changed gives entries with Id -1 the next free number: 4 and 5 are handed out, which leaves
    // the counter at 6.
    m->_curId = 4;
    m->Changed();
    EXPECT_EQ(m->_languageDatas[0].Id, 4);
    EXPECT_EQ(m->_languageDatas[1].Id, 5);
    EXPECT_EQ(m->_curId, 6);
}

TEST_F(VessmarkMainTest, LoggerOffKeepsItsInitialSwitches) {
    auto* go = engine::GameObject::Create("Vessmark");
    go->SetActive(false);
    auto* m = go->AddComponent<VessmarkMain>();
    m->_enableLog = false;
    m->_enableLanguage = false;
    m->_enableCommand = false;
    // Activation is what runs startup, so the three switches have to be off by now.
    go->SetActive(true);
    EXPECT_FALSE(Log::EnabledInfo());
    EXPECT_FALSE(Log::LogCallback());
    EXPECT_FALSE(Log::Initialized());
    EXPECT_EQ(m->commandService(), nullptr);
    EXPECT_EQ(Vessmark::I18NMgr::Instance().CurrentLanguageData(), nullptr);
}

TEST_F(VessmarkMainTest, LogFileFromTheSettingAndClosedWithTheComponent) {
    auto* go = engine::GameObject::Create("Vessmark");
    go->SetActive(false);
    auto* m = go->AddComponent<VessmarkMain>();
    m->_enableLogWriteFile = true;
    m->_enableLanguage = false;
    m->_enableCommand = false;
    go->SetActive(true);
    ASSERT_TRUE(Log::WriteLog());
    std::filesystem::path file = Log::LogFilePath();
    EXPECT_EQ(file.parent_path(), dataDir());
    Log::Info("written");
    engine::Object::Destroy(go);
    // Destroy takes effect during the step, and only then is the log file closed.
    Step();
    EXPECT_FALSE(Log::WriteLog());
    // Compares the whole file, so a second line or another time stamp fails; a missing file reads
    // as empty text and fails too.
    EXPECT_EQ(engine::ReadTextFile(file).value_or(""), "[12:00:00] [Info] written\n");
}

}  // namespace
