/*
 * Drives the localisation manager through lookups, language switches and failed loads, mostly by
 * activating a bootstrap component with a chosen list of languages. The fixture collects log
 * lines, because a refused switch shows only in its messages and in the current language staying
 * as it was. Counts run over the lines gathered since the test began or since they were last
 * cleared.
 */
#include "foundation/framework/i18n_mgr.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "foundation/framework/log.h"
#include "foundation/framework/vessmark_main.h"
#include "tests/support/game_fixture.h"

namespace {

using Vessmark::I18NMgr;
using Vessmark::Log;
using Vessmark::VessmarkMain;

class I18NMgrTest : public testing_support::GameTest {
protected:
    // All levels are switched on because the tests match info, warning and error lines alike.
    I18NMgrTest() {
        Log::SetEnabledInfo(true);
        Log::SetEnabledWaring(true);
        Log::SetEnabledError(true);
        Log::SetLogCallback(true);
        Log::RegisterLogCallback(
            [this](const std::string& line, const std::string&, int) { lines.push_back(line); });
    }
    // A bootstrap that starts only localisation.
    VessmarkMain* Boot(std::vector<Vessmark::LanguageSettingData> languages, int defaultId = 0) {
        auto* go = engine::GameObject::Create("Vessmark");
        // The fields must be filled in before activation, which is what starts the bootstrap and
        // makes it switch to the default language.
        go->SetActive(false);
        auto* m = go->AddComponent<VessmarkMain>();
        m->_enableLog = false;
        m->_enableCommand = false;
        m->_defaultSetting = defaultId;
        m->_languageDatas = std::move(languages);
        go->SetActive(true);
        return m;
    }
    // Counts lines that contain the text, so a line holding it twice still counts once.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
    I18NMgr& mgr() { return I18NMgr::Instance(); }
    std::vector<std::string> lines;
};

TEST_F(I18NMgrTest, LookUpsBeforeAnySwitch) {
    // A missing key gives the fixed text "unknow" here, while GetStrOrRet hands the key itself
    // back.
    EXPECT_EQ(mgr().GetStr("title"), "unknow");
    EXPECT_EQ(mgr().GetStrOrRet("title"), "title");
    EXPECT_FALSE(mgr().HasStr("title"));
    EXPECT_EQ(mgr().GetLanguageArray(), nullptr);
    mgr().Initialize(nullptr);
    EXPECT_EQ(Count("无法加载语言配置!"), 1);
    // With no configuration a switch logs two lines, the specific reason and then the general
    // failure.
    mgr().SwitchLanguage(0);
    EXPECT_EQ(Count("无法加载语言数据,语言配置为空:0"), 1);
    EXPECT_EQ(Count("切换语言失败！"), 1);
}

TEST_F(I18NMgrTest, BootSwitchesToTheDefaultAndCommandsSwitchOnwards) {
    // Each entry gives an id, a display name and the name of the asset to load.
    Boot({{0, "中文", "Chinese"}, {1, "English", "English"}});
    EXPECT_EQ(mgr().CurrentLanguageData()->Id, 0);
    EXPECT_EQ(mgr().GetStr("game_name"), "矿山与城堡");
    EXPECT_EQ(mgr().GetStr("no_such_key"), "unknow");
    EXPECT_EQ(mgr().GetStrOrRet("no_such_key"), "no_such_key");
    EXPECT_EQ(Count("[Info] 加载语言配置:中文:Chinese"), 1);
    EXPECT_EQ(Count("[Info] 切换语言成功:0"), 1);
    ASSERT_NE(mgr().GetLanguageArray(), nullptr);
    EXPECT_EQ(mgr().GetLanguageArray()->size(), 2u);

    mgr().SwitchCommand("1");
    EXPECT_EQ(mgr().GetStr("game_name"), "Mine & Castle");
    EXPECT_TRUE(mgr().HasLoaded(0));
    EXPECT_TRUE(mgr().HasLoaded(1));
    // Text that does not parse is language 0; switching back reuses the loaded asset.
    mgr().SwitchCommand("abc");
    EXPECT_EQ(mgr().CurrentLanguageData()->Id, 0);
    // The lines still include those from the boot, so loading Chinese a second time would make
    // this 2.
    EXPECT_EQ(Count("加载语言配置:中文:Chinese"), 1);
    lines.clear();
    mgr().SwitchLanguage(0);
    // Compares the whole log, so switching to the current language must give this one warning and
    // nothing else; the time stamp relies on the fixture's clock.
    EXPECT_EQ(lines, std::vector<std::string>{"[12:00:00] [Warring] 加载相同语言:中文"});
}

TEST_F(I18NMgrTest, EveryLanguageHasEveryKey) {
    Boot({{0, "中文", "Chinese"}, {1, "English", "English"}});
    auto* zh = mgr().LoadLanguageAsset(0);
    auto* en = mgr().LoadLanguageAsset(1);
    ASSERT_NE(zh, nullptr);
    ASSERT_NE(en, nullptr);
    // A key repeated in the list would collapse into one map entry and make the map smaller than
    // the list.
    EXPECT_EQ(zh->GetTextData().size(), zh->textDatas.size()) << "no key repeats";
    for (const auto& [key, value] : zh->GetTextData()) {
        EXPECT_TRUE(en->GetTextData().contains(key)) << key;
        EXPECT_FALSE(value.empty()) << key;
    }
    // The loop proves that each Chinese key exists in English; equal sizes then rule out extra
    // English keys.
    EXPECT_EQ(en->GetTextData().size(), zh->GetTextData().size());
}

TEST_F(I18NMgrTest, FailedSwitchesKeepTheCurrentLanguage) {
    // Languages are found by id, not by position, so the ids may have gaps.
    Boot({{0, "中文", "Chinese"}, {2, "Missing", "NoSuchAsset"}, {3, "Escape", "../Scenes/Boot"}});
    lines.clear();
    mgr().SwitchLanguage(2);
    EXPECT_EQ(Count("加载语言配置失败,语言配置未能加载到:2"), 1);
    EXPECT_EQ(Count("切换语言失败！"), 1);
    mgr().SwitchLanguage(3);
    EXPECT_EQ(Count("加载语言配置失败,语言配置未能加载到:3"), 1) << "a data name may not leave the folder";
    // An id that is not in the list fails with a different message from a listed language whose
    // asset cannot be loaded.
    mgr().SwitchLanguage(9);
    EXPECT_EQ(Count("加载语言配置失败,语言配置未找到!"), 1);
    EXPECT_EQ(mgr().CurrentLanguageData()->Id, 0);
    EXPECT_EQ(mgr().GetStr("game_name"), "矿山与城堡");
}

TEST_F(I18NMgrTest, RepeatedKeysKeepTheFirstAndLogOnce) {
    Boot({{0, "Test", "Duplicates"}});
    EXPECT_EQ(mgr().GetStr("title"), "first");
    EXPECT_EQ(Count("[Error] 存在相同语言配置项(文本):title"), 1);
    EXPECT_EQ(mgr().CurrentLanguageAsset()->FindText("title"), "first");
    EXPECT_EQ(mgr().CurrentLanguageAsset()->FindText("none", "fallback"), "fallback");
}

TEST_F(I18NMgrTest, FolderComesFromTheBootstrap) {
    // Built by hand because Boot activates the object before returning, too late to set the
    // folder.
    auto* go = engine::GameObject::Create("Vessmark");
    go->SetActive(false);
    auto* m = go->AddComponent<VessmarkMain>();
    m->_enableLog = false;
    m->_enableCommand = false;
    m->_defaultLanguageFolder = "LanguageTests";
    m->_languageDatas = {{0, "Alt", "Alt"}};
    go->SetActive(true);
    EXPECT_EQ(I18NMgr::LanguageFolder(), "LanguageTests");
    EXPECT_EQ(mgr().GetStr("title"), "alternative");
    // The folder is set through a static call and not held by the bootstrap object, so the test
    // puts "Language" back for those that follow.
    I18NMgr::SetLanguageFolder("Language");
}

}  // namespace
