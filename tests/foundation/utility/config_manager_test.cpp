/*
 * Checks how configuration text becomes typed objects and how archives are stored. ConfigManager
 * finds a record class through the type registry, fills its registered fields from JSON or XML,
 * and the records are then found by key in a map held per class. Archives are single objects,
 * looked for first as a file in the data folder, then as a resource, and otherwise created with
 * defaults. String2Instance is a separate path from a string table to an object, with its own
 * rules and error texts. Bad input is mainly checked through the exact log messages, so rewording
 * a message breaks these tests.
 */
#include "foundation/utility/config_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/registry.h"
#include "foundation/utility/language_config.h"
#include "foundation/utility/parse_binder.h"
#include "foundation/utility/string2_instance.h"
#include "foundation/utility/type_utility.h"
#include "tests/support/game_fixture.h"

namespace {

using engine::LogType;
using game::ConfigManager;
using game::ConfigMap;

// The order matters: Rare has the value 1, which the GetValueByName check expects.
enum class Rarity { Common, Rare };

// Has one property for each kind of value the parser must convert: numbers, a bool, a vector, an
// enumeration and two sorts of list. The initial values matter too, since a value that fails to
// parse leaves its property at them.
class LoaderItem : public game::Config::BaseConfig<LoaderItem> {
public:
    int price = 0;
    float weight = 0;
    bool onSale = false;
    engine::Vector3 pos;
    std::vector<int> tags;
    Rarity rarity = Rarity::Common;
    std::vector<engine::Vector3> path;
    // Not registered as a field, so no text can set it. Only OnParseAfter changes it, and a value
    // of 1 proves that the hook ran exactly once for the record.
    int afterCalls = 0;
    void OnParseAfter() override { ++afterCalls; }
};

// A record keyed by another property.
class LoaderKeyed : public game::Config::BaseConfig<LoaderKeyed> {
public:
    std::string code;
    std::string label;
    // The record map is keyed by what this returns, so Get("k1") compares with code, and a record
    // without an id is no error for this class.
    std::string Key() const override { return code; }
};

class LoaderArchive : public game::Config::BaseArchive<LoaderArchive> {
public:
    // The default of 5 tells a newly made archive apart from a loaded one, which holds the 9 that
    // the test saves.
    int volume = 5;
    std::vector<std::string> names;
};

// The parser reaches only what is registered here. The Base links let a class be found as a
// subclass of BaseConfig, and lookups by short name, such as "LoaderItem" in the texts, go through
// them. The enumeration is registered as well, so that its names can be turned into values.
ENGINE_REGISTRATION(LoaderTestTypes) {
    auto& r = engine::TypeRegistry::Get();
    r.Enum<Rarity>("Tests.Rarity").Value("Common", Rarity::Common).Value("Rare", Rarity::Rare);
    r.Record<LoaderItem>("Tests.LoaderItem")
        .Base<game::Config::BaseConfig<>>()
        .Field("price", &LoaderItem::price)
        .Field("weight", &LoaderItem::weight)
        .Field("onSale", &LoaderItem::onSale)
        .Field("pos", &LoaderItem::pos)
        .Field("tags", &LoaderItem::tags)
        .Field("rarity", &LoaderItem::rarity)
        .Field("path", &LoaderItem::path);
    r.Record<LoaderKeyed>("Tests.LoaderKeyed")
        .Base<game::Config::BaseConfig<>>()
        .Field("code", &LoaderKeyed::code)
        .Field("label", &LoaderKeyed::label);
    r.Record<LoaderArchive>("Tests.LoaderArchive")
        .Base<game::Config::BaseArchive<>>()
        .Field("volume", &LoaderArchive::volume)
        .Field("names", &LoaderArchive::names);
}

class ConfigManagerTest : public testing_support::GameTest {
protected:
    // The record maps and the auto-write switches are static and outlive a test. Without this
    // reset, records from one test would cause duplicate-key warnings in another, and the switch
    // turned on by the language test would stay on.
    ConfigManagerTest() {
        LoaderItem::ClearMap();
        LoaderKeyed::ClearMap();
        LoaderArchive::SetAutoWriteSingle(false);
        game::LanguageConfig::SetAutoWriteSingle(false);
    }
    ConfigManager& manager() { return ConfigManager::Instance(); }
    // Builds the path independently of the archive code, so the tests also fix the folder layout
    // and the .json ending.
    std::filesystem::path ArchiveFile(const std::string& name) {
        return dataDir() / "Config" / "Json" / (name + ".json");
    }
};

TEST_F(ConfigManagerTest, TextsBecomeTypedRecordsOrLoggedErrors) {
    struct Case {
        const char* what;
        int kind;
        const char* text;
        // Counts the returned records, including those with a missing key or a bad value. Such a
        // record is reported but still handed back.
        size_t records;
        const char* error;    // expected on the error log, or null for none
        const char* warning;  // expected on the warning log, or null
    };
    // The cases fill the same static map one after another. The ids differ from case to case so
    // that the checks after the loop can fetch one particular record.
    const Case cases[] = {
        {"JSON, every kind of property", ConfigManager::kJson,
         R"({"class_name": "LoaderItem", "dataMaps": [{"id": "1", "PRICE": 30, "weight": "1.5", "onSale": true,
             "pos": "1,2,3", "tags": "4, 5,6", "rarity": "Rare", "unknown": "x"}]})",
         1, nullptr, nullptr},
        {"JSON without the key", ConfigManager::kJson,
         R"({"class_name": "LoaderItem", "dataMaps": [{"price": 3}]})", 1, "[LoaderItem]类配置id不能为null",
         nullptr},
        {"JSON with a bad number", ConfigManager::kJson,
         R"({"class_name": "LoaderItem", "dataMaps": [{"id": "2", "price": "abc", "weight": 2}]})", 1,
         "读取配置失败 class = LoaderItem,id = 2,key = price,value = abc", nullptr},
        {"JSON of an unknown class", ConfigManager::kJson,
         R"({"class_name": "Nope", "dataMaps": [{"id": "1"}]})", 0, nullptr,
         "not find the sub class[Nope] in [BaseConfig]"},
        {"JSON that does not parse", ConfigManager::kJson, R"({"class_name": "LoaderItem", )", 0,
         "Config text is not a JSON object", nullptr},
        {"JSON entry that is no object", ConfigManager::kJson,
         R"({"class_name": "LoaderItem", "dataMaps": [7, {"id": "3"}]})", 1,
         "entry 0 of dataMaps is not an object", nullptr},
        {"JSON dataMaps that is no array", ConfigManager::kJson,
         R"({"class_name": "LoaderItem", "dataMaps": {}})", 0, nullptr, nullptr},
        {"XML", ConfigManager::kXml,
         R"(<root><LoaderItem id="4" price="7" onSale="0"/><LoaderKeyed code="c"/></root>)", 2, nullptr,
         nullptr},
        {"XML without the key", ConfigManager::kXml, R"(<root><LoaderItem price="1"/></root>)", 1,
         "[LoaderItem]类配置id不能为null", nullptr},
        {"XML with a bad vector", ConfigManager::kXml, R"(<root><LoaderItem id="5" pos="1,2"/></root>)", 1,
         "parse to Vector3 error 1,2", nullptr},
        {"XML of an unknown class", ConfigManager::kXml, R"(<root><Nope id="1"/></root>)", 0, nullptr,
         "not find the sub class[Nope] in [BaseConfig]"},
        {"XML that does not parse", ConfigManager::kXml, R"(<root><LoaderItem id="6">)", 0,
         "Config text is not XML", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing here ties each message to its own case, as the checks below search the whole
        // log.
        log().Clear();
        auto records = manager().ParseToInstances(c.text, c.kind);
        EXPECT_EQ(records.size(), c.records);
        // A null error is a strict expectation that nothing at all was logged as an error. A null
        // warning is not checked, so extra warnings go unnoticed.
        if (c.error) {
            EXPECT_TRUE(log().Contains(LogType::Error, c.error));
        } else {
            EXPECT_EQ(log().Count(LogType::Error), 0);
        }
        if (c.warning) {
            EXPECT_TRUE(log().Contains(LogType::Warning, c.warning));
        }
    }

    auto good = LoaderItem::Get("1");
    ASSERT_NE(good, nullptr);
    // The text wrote PRICE for the property price, and gave weight as a quoted string, which is
    // converted just like a number.
    EXPECT_EQ(good->price, 30) << "the key's case is ignored";
    EXPECT_EQ(good->weight, 1.5f);
    EXPECT_TRUE(good->onSale);
    EXPECT_EQ(good->pos.y, 2);
    EXPECT_EQ(good->tags, (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(good->rarity, Rarity::Rare);
    // The hook must not run again when the record is stored or looked up.
    EXPECT_EQ(good->afterCalls, 1);
    auto bad = LoaderItem::Get("2");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->price, 0) << "the bad value is skipped";
    EXPECT_EQ(bad->weight, 2) << "and the rest of the record still loads";
    auto xml = LoaderItem::Get("4");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->price, 7);
    EXPECT_FALSE(xml->onSale);
    EXPECT_NE(LoaderKeyed::Get("c"), nullptr);
    // The vector "1,2" has only two parts, so pos keeps its initial zero instead of taking the
    // parts that could be read.
    EXPECT_EQ(LoaderItem::Get("5")->pos.x, 0);
}

TEST_F(ConfigManagerTest, RecordMapsReplaceRepeatedKeysAndWarnOnMisses) {
    manager().ParseToInstances(R"({"class_name": "LoaderItem", "dataMaps": [{"id": "1", "price": 1}]})");
    // Same class and id as the line before. The second record wins and the repeat is only a
    // warning, so the order in which texts are loaded decides which values stay.
    manager().ParseToInstances(R"({"class_name": "LoaderItem", "dataMaps": [{"id": "1", "price": 2}]})");
    EXPECT_TRUE(log().Contains(LogType::Warning, "配置表LoaderItem中发现重复key:1,已经被新的value覆盖"));
    EXPECT_EQ(LoaderItem::Get("1")->price, 2);
    EXPECT_EQ(LoaderItem::GetBase("9"), nullptr);
    EXPECT_TRUE(log().Contains(LogType::Warning, "id = 9 不存在LoaderItem"));
    log().Clear();
    // A miss normally warns, as for id 9 above. The log is cleared first so that the count covers
    // this lookup alone.
    EXPECT_EQ(LoaderItem::Get("0"), nullptr);
    EXPECT_EQ(log().Count(LogType::Warning), 0) << "id 0 is looked up quietly";
    LoaderItem::ClearMap();
    EXPECT_TRUE(LoaderItem::dataMap().empty());

    // In this flat form classKey names the record class and the other entries are its properties.
    // Asking for LoaderItem while the map says LoaderKeyed gives null, not an object of the wrong
    // type.
    ConfigMap map{{"classKey", "LoaderKeyed"}, {"code", "x"}};
    EXPECT_EQ(manager().ParseToInstance<LoaderItem>(map), nullptr) << "the typed form checks the type";
    EXPECT_NE(manager().ParseToInstance<LoaderKeyed>(map), nullptr);
}

TEST_F(ConfigManagerTest, LoadsTextResources) {
    // Relies on the text resources that come with the tests. The 3 counts records, while the 2
    // below counts the texts they came from, so adding a resource to that folder changes both.
    auto all = manager().Load();
    EXPECT_EQ(all.size(), 3u) << "every text under Config/Json/Config";
    EXPECT_EQ(LoaderItem::Get("11")->price, 6);
    EXPECT_EQ(LoaderKeyed::Get("k1")->label, "first");
    EXPECT_EQ(manager().texts.size(), 2u);
    auto shop = manager().LoadResourceConfig<LoaderItem>("LoaderShop");
    ASSERT_EQ(shop.size(), 2u);
    EXPECT_EQ(shop[1]->price, 2);
    EXPECT_EQ(manager().LoadResourceLevelCollider<LoaderKeyed>("Walls").at(0)->label, "stone");
    // A path that cannot be read gives an empty list and an error in the log, so callers can loop
    // over the result without a null check.
    EXPECT_TRUE(manager().Load<LoaderItem>("Configs/Missing").empty());
    EXPECT_TRUE(log().Contains(LogType::Error, "没有读取到文件:Configs/Missing"));
    // A name that climbs out of the resource folder ends in the same empty list.
    EXPECT_TRUE(manager().LoadResourceConfig<LoaderItem>("../../etc/passwd").empty());
}

TEST_F(ConfigManagerTest, ArchivesLiveInTheDataFolder) {
    // Neither file nor resource: a new archive, saved at once.
    auto fresh = LoaderArchive::LoadArchiveJson();
    EXPECT_EQ(fresh->volume, 5);
    EXPECT_TRUE(log().Contains(LogType::Log, "在Config/Json/LoaderArchive 中没有找到配置表"));
    ASSERT_TRUE(std::filesystem::exists(ArchiveFile("LoaderArchive")));
    // Both values differ from the defaults, so reading them back proves that they came from the
    // file and were not just initialized again.
    fresh->volume = 9;
    fresh->names = {"a", "b"};
    ASSERT_TRUE(fresh->Save2Json());
    auto again = LoaderArchive::LoadArchiveJson();
    EXPECT_EQ(again->volume, 9);
    EXPECT_EQ(again->names, (std::vector<std::string>{"a", "b"}));
    // The second argument replaces the class name as the file name, so one archive class can have
    // several files side by side.
    ASSERT_TRUE(LoaderArchive::SaveArchiveJson(*again, "Other"));
    EXPECT_EQ(LoaderArchive::LoadArchiveJson("Other")->volume, 9);

    // A file that is not JSON is reported and kept.
    ASSERT_TRUE(LoaderArchive::SaveText("Broken", "{not json"));
    auto broken = LoaderArchive::LoadArchiveJson("Broken");
    // The caller still gets a usable object with default values. Unlike the missing archive at the
    // start, these defaults are not written out, which would destroy the text that someone may
    // want to repair.
    EXPECT_EQ(broken->volume, 5);
    EXPECT_TRUE(log().Contains(LogType::Error, "Archive \"Broken\" is not a JSON object"));
    EXPECT_EQ(engine::ReadTextFile(ArchiveFile("Broken")).value_or(""), "{not json");
}

TEST_F(ConfigManagerTest, ArchivesFallBackToTheResourceAndCopyItWhenAsked) {
    // The data folder holds no such file yet, so this comes from the resource. The class_name
    // check shows that the base class's own field is filled as well.
    auto lang = game::LanguageConfig::LoadArchiveJson();
    EXPECT_EQ(lang->class_name, "LanguageConfig");
    EXPECT_EQ(lang->GetTextById("hello"), "你好") << "the first pair with the id";
    // A missing id gives the four-letter text "null" and a warning, so the result can be displayed
    // without a check.
    EXPECT_EQ(lang->GetTextById("bye"), "null");
    EXPECT_TRUE(log().Contains(LogType::Warning, "没有找到id =bye 的语言配置 "));
    EXPECT_FALSE(std::filesystem::exists(ArchiveFile("LanguageConfig"))) << "not copied unless asked";
    game::LanguageConfig::SetAutoWriteSingle(true);
    // The returned archive is not needed. Loading with the switch on is what writes the resource's
    // content to the data folder.
    game::LanguageConfig::LoadArchiveJson();
    EXPECT_TRUE(std::filesystem::exists(ArchiveFile("LanguageConfig")));
}

TEST_F(ConfigManagerTest, ArchiveNamesCannotLeaveTheDataFolder) {
    // Covers parent folders, both kinds of slash, lone dots and a drive prefix. The backslash
    // names must be refused on every platform, including those where a backslash is an ordinary
    // file name character.
    const char* names[] = {"../escape", "a/b", "..", ".", "", "c:\\x", "sub\\..\\up"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        log().Clear();
        // Saving and loading have to refuse the name alike. Each name starts with a cleared log,
        // so an earlier refusal cannot satisfy the check.
        EXPECT_FALSE(LoaderArchive::SaveText(name, "{}"));
        EXPECT_EQ(LoaderArchive::LoadText(name), "");
        EXPECT_TRUE(log().Contains(LogType::Error, "Archive name refused"));
    }
    // These are the places where "../escape" and "a/b" would have landed if joined to the archive
    // folder: one level above it, and in a new subfolder.
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "Config" / "escape.json"));
    EXPECT_FALSE(std::filesystem::exists(dataDir() / "Config" / "Json" / "a"));
}

// The rules differ from those of ParseToInstances. Here an unknown property is an error, and a
// single Vector3 is refused although a list of them is accepted.
TEST_F(ConfigManagerTest, TableRulesOfTheOlderForm) {
    struct Case {
        const char* what;
        ConfigMap table;
        const char* log;  // expected error text, or null
    };
    const Case cases[] = {
        {"bools as integers", {{"onSale", "2"}}, nullptr},
        {"an enumeration by name", {{"rarity", "Rare"}}, nullptr},
        {"an undefined enumeration name", {{"rarity", "Epic"}}, "枚举Rarity 没有值Epic"},
        {"vectors split at #", {{"path", "1,2,3#0##4,5#6,7,8"}}, nullptr},
        {"lists skip empty and 0 items", {{"tags", "1,0,,3"}}, nullptr},
        {"a missing property",
         {{"colour", "red"}},
         "Property [colour] function not exist in class LoaderItem"},
        {"an empty text", {{"price", ""}}, "key = price value =  is null叫策划填写配置"},
        {"a type without Parse", {{"pos", "1,2,3"}}, "no method Vector3"},
        {"a bad number", {{"price", "x1"}}, "parse exception key = price value = x1,error code =price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log().Clear();
        // An object comes back in each case, even when its only entry was rejected, so the log is
        // the one sign of failure.
        auto item = game::String2Instance::Table2Instance<LoaderItem>(c.table);
        ASSERT_NE(item, nullptr);
        if (c.log) {
            EXPECT_TRUE(log().Contains(LogType::Error, c.log));
        } else {
            EXPECT_EQ(log().Count(LogType::Error), 0);
        }
    }
    // The path splits at # into "1,2,3", "0", an empty item, "4,5" and "6,7,8". Only the first and
    // the last have three parts, which leaves two vectors, the second ending in 8. In the tags,
    // the 0 and the empty item are dropped, giving 1 and 3.
    auto item = game::String2Instance::Table2Instance<LoaderItem>(
        {{"onSale", "2"}, {"rarity", "Rare"}, {"path", "1,2,3#0##4,5#6,7,8"}, {"tags", "1,0,,3"}});
    EXPECT_TRUE(item->onSale);
    EXPECT_EQ(item->rarity, Rarity::Rare);
    ASSERT_EQ(item->path.size(), 2u) << "\"0\", empty and short items are skipped";
    EXPECT_EQ(item->path[1].z, 8);
    EXPECT_EQ(item->tags, (std::vector<int>{1, 3}));
    EXPECT_FALSE(game::String2Instance::Table2Instance<LoaderItem>({{"onSale", "0"}})->onSale);
}

TEST_F(ConfigManagerTest, ParseHelpers) {
    using S = std::vector<std::string>;
    EXPECT_EQ(game::StringExtension::ParseList(""), S{});
    // Items are trimmed first and dropped if nothing remains, so neither the blank between two
    // commas nor the trailing comma gives an entry.
    EXPECT_EQ(game::StringExtension::ParseList(" a, ,b ,"), (S{"a", "b"}));
    EXPECT_EQ(game::StringExtension::ParseList("x|y", '|'), (S{"x", "y"}));
    // A type that cannot be parsed gives an empty result here, not an exception, so callers have
    // to test it before reading the value.
    EXPECT_FALSE(game::StringExtension::ParseValue("1", typeid(void)));
    EXPECT_FALSE(game::StringExtension::ParseValue("1", typeid(ConfigMap))) << "no parser";
    EXPECT_EQ(*game::StringExtension::ParseValue("t", typeid(std::string)), "t");
    // A lone "0" is accepted as short for the zero vector, though other texts need all three
    // parts.
    EXPECT_EQ(game::ParseBinder::ParseVector3("0").x, 0);
    EXPECT_EQ(game::ParseBinder::ParseVector3("1, 2,3").z, 3);
    // The word "false" counts as true, so tables have to write 0 to switch something off.
    EXPECT_TRUE(game::ParseBinder::ParseBool("false")) << "only \"0\" is false";
    EXPECT_FALSE(game::ParseBinder::ParseBool("0"));
    // 300 is beyond the int8_t maximum of 127. It must throw, since a plain cast would quietly
    // wrap it to 44.
    EXPECT_THROW(game::ParseBinder::Find(typeid(int8_t))->operator()("300"), game::ParseError);
    EXPECT_THROW(game::ParseBinder::Find(typeid(int))->operator()("1.5"), game::ParseError);
    // Blanks around the number and a leading plus sign are allowed, while the fraction in the line
    // above is refused, not cut to 1.
    EXPECT_EQ(game::ParseBinder::Find(typeid(int))->operator()(" +42 "), 42);

    const auto* rarity = engine::TypeRegistry::Get().Find<Rarity>();
    EXPECT_EQ(game::TypeUtility::GetValueByName(rarity, "Rare"), 1);
    // An unknown name gives no value and logs an error, so it cannot be confused with the
    // enumerator whose value is 0.
    EXPECT_FALSE(game::TypeUtility::GetValueByName(rarity, "Epic"));
    EXPECT_TRUE(log().Contains(LogType::Error, "node find Epic in class Rarity"));
    const auto* base = engine::TypeRegistry::Get().Find<game::Config::BaseConfig<>>();
    auto names = game::TypeUtility::GetSubTypeNames(base);
    EXPECT_NE(std::find(names.begin(), names.end(), "LoaderItem"), names.end());
    // The list holds only derived classes, by short name. The base is left out.
    EXPECT_EQ(std::find(names.begin(), names.end(), "BaseConfig"), names.end());
    EXPECT_EQ(game::TypeUtility::GetTypeByName("Tests.LoaderItem"),
              engine::TypeRegistry::Get().Find<LoaderItem>());
    EXPECT_EQ(game::TypeUtility::GetTypeByName("LoaderItem"), nullptr) << "by full name only";
    // This lookup takes the short name, unlike GetTypeByName above, because it searches only the
    // classes derived from the given base.
    EXPECT_NE(game::TypeUtility::GetSubInstanceByName(base, "LoaderKeyed"), nullptr);
}

}  // namespace
