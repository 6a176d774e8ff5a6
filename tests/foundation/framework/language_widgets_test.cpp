/*
 * Checks that text and image widgets built from a prefab show the current language's entries and
 * follow a switch to another one. The fixture boots VessmarkMain with two test languages, then
 * counts language-change events and collects log lines through callbacks. Widget tests instantiate
 * the prefab and run one frame so the widgets start, then switch or refresh and compare what is
 * shown. The last test instead fills a language entry from JSON through the type registry.
 */
#include <gtest/gtest.h>

#include "engine/resources/prefab.h"
#include "engine/ui/graphic.h"
#include "foundation/framework/event_mgr.h"
#include "foundation/framework/i18n_mgr.h"
#include "foundation/framework/language_image.h"
#include "foundation/framework/language_text.h"
#include "foundation/framework/log.h"
#include "foundation/framework/vessmark_main.h"
#include "tests/support/game_fixture.h"

namespace {

using Vessmark::EventMgr;
using Vessmark::I18NMgr;
using Vessmark::LanguageImage;
using Vessmark::LanguageText;

class LanguageWidgetsTest : public testing_support::GameTest {
protected:
    LanguageWidgetsTest() {
        // The switches come before the boot because log callbacks receive only levels that are
        // switched on, and the tests look for logged messages.
        Vessmark::Log::SetEnabledError(true);
        Vessmark::Log::SetEnabledWaring(true);
        Vessmark::Log::SetLogCallback(true);
        Vessmark::Log::RegisterLogCallback(
            [this](const std::string& line, const std::string&, int) { lines.push_back(line); });
        EventMgr::Instance().Add(Vessmark::ExtensionEventList::ChangeLangEvent, [this](const std::any& arg) {
            ++changes;
            EXPECT_FALSE(arg.has_value()) << "the event carries no argument";
        });
        auto* go = engine::GameObject::Create("Vessmark");
        // The object stays inactive until its fields are set, so the boot that runs on activation
        // already sees the test folder and both languages.
        go->SetActive(false);
        auto* m = go->AddComponent<Vessmark::VessmarkMain>();
        m->_enableLog = false;
        m->_enableCommand = false;
        m->_defaultLanguageFolder = "LanguageTests";
        m->_languageDatas = {{0, "A", "WidgetsA"}, {1, "B", "WidgetsB"}};
        go->SetActive(true);
        EXPECT_EQ(changes, 1) << "the boot's switch to the default language";
        // Drops the boot's own event, so a test counts from 0.
        changes = 0;
    }
    // The folder is set through a static call and would outlast this fixture, so it is put back
    // for later tests.
    ~LanguageWidgetsTest() override { I18NMgr::SetLanguageFolder("Language"); }

    engine::GameObject* Widgets() {
        auto* prefab = engine::Resources::Load<engine::Prefab>("Templates/LanguageWidgets");
        EXPECT_NE(prefab, nullptr);
        auto* root = engine::Instantiate(*prefab);
        Step();  // the widgets start
        return root;
    }
    // The path is relative to root and must name an existing object, as the result of Find is used
    // without a check.
    template <class T>
    T* On(engine::GameObject* root, const char* path) {
        return root->transform()->Find(path)->gameObject()->GetComponent<T>();
    }
    // The tests compare sprite pointers, which relies on repeated loads of one path giving the
    // same object.
    static engine::Sprite* SpriteAt(const char* path) {
        return engine::Resources::Load<engine::Sprite>(path);
    }
    // Counts matching lines, not matches: a line that contains the text twice adds 1.
    int Count(const std::string& text) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }

    // Not cleared after the boot, so Count also sees what was logged during it.
    std::vector<std::string> lines;
    int changes = 0;
};

// Starts in language 0. The event count goes to 1 on the switch to 1, stays there for the repeated
// 1 and for the unknown Id 7, and reaches 2 on the return to 0.
TEST_F(LanguageWidgetsTest, WidgetsShowTheCurrentLanguageAndFollowSwitches) {
    auto* root = Widgets();
    auto* title = On<LanguageText>(root, "Title");
    auto* start = On<LanguageText>(root, "Start");
    auto* flag = On<LanguageImage>(root, "Flag");
    auto* plain = On<LanguageImage>(root, "Plain");
    EXPECT_EQ(title->text, "标题");
    EXPECT_EQ(start->Key, "Start") << "an empty key takes the authored text";
    EXPECT_EQ(start->text, "开始");
    EXPECT_EQ(flag->sprite.get(), SpriteAt("UI/Sprites/flag_a")) << "the first of two entries with one key";
    EXPECT_EQ(Count("存在相同语言配置项(图片):flag"), 1);
    EXPECT_EQ(plain->sprite.get(), SpriteAt("UI/Sprites/gold")) << "no entry: the authored sprite";

    I18NMgr::Instance().SwitchLanguage(1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(title->text, "Title");
    EXPECT_EQ(start->text, "Start") << "no translation: the authored text stays";
    EXPECT_EQ(flag->sprite.get(), SpriteAt("UI/Sprites/flag_b"));
    EXPECT_EQ(I18NMgr::Instance().GetSprite("flag"), SpriteAt("UI/Sprites/flag_b"));
    EXPECT_EQ(I18NMgr::Instance().GetSprite("none", SpriteAt("UI/Sprites/gold")),
              SpriteAt("UI/Sprites/gold"));

    I18NMgr::Instance().SwitchLanguage(1);
    EXPECT_EQ(changes, 1) << "switching to the current language sends nothing";
    EXPECT_EQ(Count("加载相同语言:B"), 1);
    I18NMgr::Instance().SwitchLanguage(7);
    EXPECT_EQ(changes, 1) << "a failed switch sends nothing";
    I18NMgr::Instance().SwitchLanguage(0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(title->text, "标题");
    EXPECT_EQ(flag->sprite.get(), SpriteAt("UI/Sprites/flag_a"));
}

// Four widgets and the fixture's handler make 5 entries; destroying two widgets leaves 3. The
// switch afterwards must still reach the surviving widgets.
TEST_F(LanguageWidgetsTest, DestroyedWidgetsLeaveTheEventHub) {
    auto* root = Widgets();
    size_t before = EventMgr::Instance().events_id.size();
    EXPECT_EQ(before, 5u) << "the fixture's handler and one a widget";
    engine::Object::Destroy(root->transform()->Find("Title")->gameObject());
    engine::Object::Destroy(root->transform()->Find("Flag")->gameObject());
    // Destroyed objects go at the end of a frame, so the handlers are counted after one.
    Step();
    EXPECT_EQ(EventMgr::Instance().events_id.size(), before - 2);
    I18NMgr::Instance().SwitchLanguage(1);
    EXPECT_EQ(On<LanguageText>(root, "Start")->text, "Start");
}

TEST_F(LanguageWidgetsTest, RefreshInSceneShowsTheLanguageAgain) {
    auto* root = Widgets();
    auto* title = On<LanguageText>(root, "Title");
    auto* flag = On<LanguageImage>(root, "Flag");
    title->text = "edited";
    flag->sprite = nullptr;
    root->SetActive(false);  // switched-off widgets are refreshed too
    Vessmark::LanguageData::RefreshInScene();
    EXPECT_EQ(title->text, "标题");
    EXPECT_EQ(flag->sprite.get(), SpriteAt("UI/Sprites/flag_a"));
    title->text = "edited";
    // The entry's own value "x" is not what appears: Changed makes the widgets read the loaded
    // language again.
    Vessmark::LanguageData::LanguageAssetData{"title", "x"}.Changed();
    EXPECT_EQ(title->text, "标题");
}

TEST_F(LanguageWidgetsTest, LanguageEntriesCarryAnIcon) {
    const auto* info = engine::TypeRegistry::Get().Find<Vessmark::LanguageSettingData>();
    ASSERT_NE(info, nullptr);
    Vessmark::LanguageSettingData entry;
    engine::ReadContext ctx("test", nullptr);
    engine::ApplyFields(
        *info, &entry,
        engine::Json{{"Id", 3}, {"Icon", {{"res", "UI/Sprites/flag_b"}}}, {"LanguageName", "B"}}, ctx);
    EXPECT_EQ(entry.Id, 3);
    EXPECT_EQ(entry.Icon.get(), SpriteAt("UI/Sprites/flag_b"));
}

}  // namespace
