/*
 * Checks look-ups over registered types and the features built on them: walking references between
 * data assets, deep copies, and a dictionary stored as two lists. The types below are registered
 * once, and each feature reads those descriptions instead of the C++ classes. The walk finds the
 * assets reachable from a start, and the copy tests check that links between copied assets lead to
 * the copies. The last test covers scene object helpers, which need no registration of their own
 * here.
 */
#include "foundation/utility/reflection_utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/resources/resources.h"
#include "foundation/utility/game_object_utility.h"
#include "foundation/utility/scriptable_utility.h"
#include "foundation/utility/serializable_dictionary.h"
#include "tests/support/game_fixture.h"

namespace {

using game::ReflectionUtility;
using game::ScriptableUtility;

struct Animal {
    virtual ~Animal() = default;
    int legs = 4;
    int secret = 1;
    std::string sound;
    void Speak() {}
};
struct Dog : Animal {
    int tricks = 0;
    int hidden = 0;
    int age() const { return 3; }
};

// Data assets that reference each other.
class Card : public engine::Asset {
public:
    int power = 0;
    engine::Handle<Card> next;
    // Typed as the base class, so whether a walk follows it depends on the type being collected.
    engine::Handle<engine::Asset> any;
};
// Has one field of each kind a copy treats differently: a plain value, a list of references, a
// single reference, a scene object and a dictionary.
class Deck : public engine::Asset {
public:
    std::string title;
    std::vector<engine::Handle<Card>> cards;
    engine::Handle<Card> favourite;
    engine::Handle<engine::GameObject> table;
    game::SerializableDictionary<std::string, int> counts;
};

ENGINE_REGISTRATION(ReflectionTestTypes) {
    auto& r = engine::TypeRegistry::Get();
    // Private() applies to the field registered just before it, so the look-ups treat secret as
    // private although it is a public C++ member. Bark declares one argument, which keeps it out
    // of the method names.
    r.Record<Animal>("Tests.Animal")
        .Field("legs", &Animal::legs)
        .Field("secret", &Animal::secret)
        .Private()
        .Field("sound", &Animal::sound)
        .Method("Speak", 0, [](Animal& a, const std::vector<std::string>&) { a.Speak(); })
        .Method("Bark", 1, [](Animal&, const std::vector<std::string>&) {});
    // Base links the two descriptions, which is how Dog's look-ups reach Animal's fields. The
    // setter of age does nothing, since there is no value behind it.
    r.Record<Dog>("Tests.Dog")
        .Base<Animal>()
        .Field("tricks", &Dog::tricks)
        .Field("hidden", &Dog::hidden)
        .Private()
        .Property<int>(
            "age", [](const Dog& d) { return d.age(); }, [](Dog&, int) {});
    r.AssetType<Card>("Tests.Card")
        .Field("power", &Card::power)
        .Field("next", &Card::next)
        .Field("any", &Card::any);
    r.AssetType<Deck>("Tests.Deck")
        .Field("title", &Deck::title)
        .Field("cards", &Deck::cards)
        .Field("favourite", &Deck::favourite)
        .Field("table", &Deck::table)
        .Field("counts", &Deck::counts);
}

// Keeps the order of the look-up, so the expectations check the order as well as the names.
std::vector<std::string> Names(const ReflectionUtility::Fields& fields) {
    std::vector<std::string> out;
    for (const auto* f : fields)
        out.push_back(f->name);
    return out;
}

class ReflectionUtilityTest : public testing_support::GameTest {
protected:
    const engine::TypeInfo* dog = engine::TypeRegistry::Get().Find<Dog>();
    const engine::TypeInfo* animal = engine::TypeRegistry::Get().Find<Animal>();
};

TEST_F(ReflectionUtilityTest, FieldLookUpsTellPublicPrivateAndBases) {
    using S = std::vector<std::string>;
    // A type's own fields come before those of its base.
    EXPECT_EQ(Names(ReflectionUtility::GetSerializeFields(dog, true)),
              (S{"tricks", "hidden", "legs", "secret", "sound"}));
    EXPECT_EQ(Names(ReflectionUtility::GetSerializeFields(dog, false)),
              (S{"tricks", "hidden", "legs", "sound"}))
        << "without base classes the bases' private fields stay hidden";
    EXPECT_EQ(Names(ReflectionUtility::GetSerializePrivateFields(dog, true)), (S{"hidden", "secret"}));
    EXPECT_EQ(Names(ReflectionUtility::GetSerializePrivateFields(dog, false)), (S{"hidden"}));
    EXPECT_EQ(Names(ReflectionUtility::GetPublicFields(dog)), (S{"tricks", "legs", "sound"}));
    EXPECT_EQ(ReflectionUtility::GetPropertyNames(dog), (S{"age"}));
    EXPECT_EQ(ReflectionUtility::GetPropertyAndFieldNames(dog), (S{"age", "tricks", "legs", "sound"}));
    // Six and not five: the property age is counted with the five fields here, while GetField
    // refuses it.
    EXPECT_EQ(Names(ReflectionUtility::GetAllFields(dog)).size(), 6u);
    ASSERT_NE(ReflectionUtility::GetField(dog, "secret"), nullptr);
    EXPECT_EQ(ReflectionUtility::GetField(dog, "age"), nullptr) << "a property is no field";
    ASSERT_NE(ReflectionUtility::GetProperty(dog, "age"), nullptr);
    EXPECT_EQ(ReflectionUtility::GetMethodNames(dog), (S{"Speak"})) << "only methods without arguments";
    EXPECT_TRUE(ReflectionUtility::IsSubclassOf(dog, animal));
    EXPECT_FALSE(ReflectionUtility::IsSubclassOf(animal, dog));
    EXPECT_FALSE(ReflectionUtility::IsSubclassOf(dog, dog));
    auto components = ReflectionUtility::GetAllComponentNames();
    // ReflectionTool is listed as a component; Dog is registered as a plain record and must not
    // appear.
    EXPECT_NE(std::find(components.begin(), components.end(), "ReflectionTool"), components.end());
    EXPECT_EQ(std::find(components.begin(), components.end(), "Tests.Dog"), components.end());
    // Cached per type until cleared.
    const auto* before = &ReflectionUtility::GetPublicFields(dog);
    EXPECT_EQ(&ReflectionUtility::GetPublicFields(dog), before);
    // The pointer in before refers to the cached list, so it must not be used after this; the
    // check below asks again and compares names.
    ReflectionUtility::Clear();
    EXPECT_EQ(Names(ReflectionUtility::GetPublicFields(dog)), (S{"tricks", "legs", "sound"}));
}

TEST_F(ReflectionUtilityTest, ReferenceWalkFollowsFieldsAndListsAndEndsOnCycles) {
    Card a, b, c, loose;
    a.next = &b;
    b.next = &a;     // a cycle
    c.any = &loose;  // declared as any asset, not as a card: not followed
    Deck deck;
    deck.cards = {&c, nullptr, &a};
    deck.favourite = &c;
    std::vector<Card*> found;
    // The walk takes c and a from the list, skips the null entry, reaches b through a, and stops
    // there because b leads back to a. The favourite is c again and is not added twice.
    ReflectionUtility::GetAllReferenceInstance(found, &deck, true);
    EXPECT_EQ(found, (std::vector<Card*>{&c, &a, &b}));
    std::vector<engine::Asset*> assets;
    // The element type of the vector decides what is followed. With Asset the field any qualifies,
    // giving c, loose, a and b; the deck it started from is not included.
    ReflectionUtility::GetAllReferenceInstance(assets, &deck, true);
    EXPECT_EQ(assets.size(), 4u) << "as plain assets the loose one is reached too";
    std::vector<Card*> none;
    // With false even the cards the deck refers to directly are not reported.
    ReflectionUtility::GetAllReferenceInstance(none, &deck, false);
    EXPECT_TRUE(none.empty());
}

TEST_F(ReflectionUtilityTest, DeepCopyRewiresReferencesToTheCopies) {
    Card a, b;
    a.power = 5;
    a.next = &b;
    b.power = 7;
    b.next = &a;
    a.SetName("Ace");
    b.SetName("Bee");
    auto* table = engine::GameObject::Create("Table");
    Deck deck;
    deck.SetName("Deck");
    deck.title = "mine";
    // Here b is reachable three ways: from this list, as the favourite and through a. That must
    // still give a single copy.
    deck.cards = {&a, nullptr, &b};
    deck.favourite = &b;
    deck.table = table;
    deck.counts = {};
    deck.counts["x"] = 3;

    auto copy = ScriptableUtility::Instantiate(deck);
    // The deck and its two cards, each copied once.
    ASSERT_EQ(copy.assets.size(), 3u);
    Deck* d = copy.As<Deck>();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, &deck);
    EXPECT_EQ(d->name(), "Deck");
    EXPECT_EQ(d->title, "mine");
    EXPECT_EQ(d->counts.at("x"), 3);
    ASSERT_EQ(d->cards.size(), 2u) << "the empty entry is dropped";
    Card* ca = d->cards[0].get();
    // Index 1 and not 2, because the null entry between the two cards is gone from the copy.
    Card* cb = d->cards[1].get();
    ASSERT_NE(ca, nullptr);
    ASSERT_NE(cb, nullptr);
    EXPECT_NE(ca, &a);
    EXPECT_EQ(ca->power, 5);
    EXPECT_EQ(ca->name(), "Ace");
    EXPECT_EQ(ca->next.get(), cb) << "the cycle now runs between the copies";
    EXPECT_EQ(cb->next.get(), ca);
    EXPECT_EQ(d->favourite.get(), cb);
    EXPECT_EQ(d->table.get(), table) << "a scene object is no data asset and keeps its target";
    EXPECT_EQ(a.next.get(), &b) << "the originals are untouched";
}

TEST_F(ReflectionUtilityTest, CreateInstanceNamesTheAssetAfterItsType) {
    auto card = ScriptableUtility::CreateInstance<Card>();
    ASSERT_NE(card, nullptr);
    // The name leaves out the \"Tests.\" prefix of the registered type name.
    EXPECT_EQ(card->name(), "Card");
    EXPECT_EQ(ScriptableUtility::CreateInstance(animal), nullptr) << "a record is no data asset";
}

TEST_F(ReflectionUtilityTest, SerializableDictionaryIsStoredAsTwoLists) {
    Deck deck;
    deck.counts["b"] = 2;
    deck.counts["a"] = 1;
    const auto* info = engine::TypeRegistry::Get().Find<Deck>();
    engine::WriteContext w(nullptr);
    auto json = engine::WriteFields(*info, &deck, w);
    // Keys are stored in sorted order, though b was inserted first, and each value stands at the
    // position of its key.
    EXPECT_EQ(json["counts"], (engine::Json{{"keys", {"a", "b"}}, {"values", {1, 2}}}));

    struct Case {
        const char* what;
        engine::Json stored;
        std::map<std::string, int> expected;
    };
    // Keys and values are paired by position up to the end of the shorter list, so surplus entries
    // on either side are ignored.
    const Case cases[] = {
        {"3 keys and 2 values hold 2 pairs",
         {{"keys", {"a", "b", "c"}}, {"values", {1, 2}}},
         {{"a", 1}, {"b", 2}}},
        {"more values than keys", {{"keys", {"a"}}, {"values", {1, 2}}}, {{"a", 1}}},
        {"a repeated key keeps its first value", {{"keys", {"a", "a"}}, {"values", {1, 2}}}, {{"a", 1}}},
    };
    for (const auto& c : cases) {
        Deck loaded;
        // An entry from before the load; the expected maps lack it, so loading replaces the
        // contents instead of merging into them.
        loaded.counts["old"] = 9;
        engine::ReadContext r("test", nullptr);
        engine::ApplyFields(*info, &loaded, engine::Json{{"counts", c.stored}}, r);
        const std::map<std::string, int> held(loaded.counts.begin(), loaded.counts.end());
        EXPECT_EQ(held, c.expected) << c.what;
    }
}

TEST_F(ReflectionUtilityTest, SceneObjectHelpers) {
    auto* root = engine::GameObject::Create("Root");
    auto* a = engine::GameObject::Create("A", root->transform());
    auto* deep = engine::GameObject::Create("Deep", a->transform());
    auto* b = engine::GameObject::Create("Deep", root->transform());
    EXPECT_EQ(game::GameObjectUtility::FindChild(root, "A"), a);
    EXPECT_EQ(game::GameObjectUtility::FindChild(root, "Nope"), nullptr);
    // The search includes the starting transform itself, not only what lies below it.
    EXPECT_EQ(game::TransformUtility::FindChildByName(root->transform(), "Root"), root->transform());
    EXPECT_EQ(game::TransformUtility::FindChildByName(root->transform(), "Deep"), deep->transform())
        << "depth first: A's subtree comes before the later sibling";
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(game::TransformUtility::FindChildByName(root->transform(), "Missing"), nullptr);
    auto* tool = game::GameObjectUtility::GetComponentOrAdd<game::ReflectionTool>(a);
    ASSERT_NE(tool, nullptr);
    // The first call added the component; this one has to find it again and not add a second.
    EXPECT_EQ(game::TransformUtility::GetComponentOrAdd<game::ReflectionTool>(a->transform()), tool);
    // A null object gives null back, so callers can pass on a failed look-up.
    EXPECT_EQ(game::GameObjectUtility::GetComponentOrAdd<game::ReflectionTool>(nullptr), nullptr);
}

}  // namespace
