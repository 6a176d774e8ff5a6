// The castle's buff save text: written with "." whatever the locale, read back from either decimal mark,
// and a pair that does not parse skipped on its own.
#include <gtest/gtest.h>

#include <clocale>
#include <iostream>
#include <locale>
#include <string>
#include <vector>

#include "data/save/player_data.h"
#include "tests/support/battle_fixture.h"
#include "world/buffs/buff_control.h"

namespace {

using game::BuffControl;
using game::PlayerData;
using testing_support::TestFighter;

// A decimal comma for the global C++ locale.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

class BuffSaveTextTest : public testing_support::BattleTest {
protected:
    BuffSaveTextTest() {
        holder = PlaceFighter({0, kGround.y, 1});
        control = holder->BuffControl();
    }
    void Hold(int id, float remain) {
        ASSERT_TRUE(control->AddBuff(id, holder, nullptr, {}));
        control->FindEffect(id)->ModifyRemainTime(remain);
    }
    // What a restore of `text` leaves: (id, remaining seconds) in list order.
    std::vector<std::pair<int, float>> Restore(const std::string& text) {
        control->Clear();
        PlayerData::Instance().SetPlayerBuffs(text);
        control->UnSerializeBuff(holder);
        std::vector<std::pair<int, float>> held;
        for (const auto& b : control->buffList)
            held.emplace_back(b->ID, b->Remain());
        return held;
    }

    TestFighter* holder = nullptr;
    BuffControl* control = nullptr;
};

TEST_F(BuffSaveTextTest, PersistentBuffsAreWrittenInListOrderWithADecimalPoint) {
    EXPECT_EQ(control->SaveText(), "");
    Hold(kGoldRush, 12.5f);
    Hold(kInvincible, 5);  // not persistent
    Hold(kExtraDamage, 60);
    EXPECT_EQ(control->SaveText(), "3#12.5#7#60#");

    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    EXPECT_EQ(control->SaveText(), "3#12.5#7#60#");
    std::locale::global(before);
    // A C locale with a decimal comma, where the machine has one.
    bool tried = false;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "fr_FR"}) {
        if (!std::setlocale(LC_ALL, name)) continue;
        tried = true;
        EXPECT_EQ(control->SaveText(), "3#12.5#7#60#") << name;
        break;
    }
    std::setlocale(LC_ALL, "C");
    if (!tried) std::cout << "[ NOTE     ] no decimal-comma C locale on this machine\n";

    control->SerializeBuff();
    EXPECT_EQ(PlayerData::Instance().GetPlayerBuffs(), "3#12.5#7#60#");
    control->ClearSerialize();
    EXPECT_EQ(PlayerData::Instance().GetPlayerBuffs(), "");
}

TEST_F(BuffSaveTextTest, TimesAreWrittenInTheShortestFormThatReadsBack) {
    for (float t : {12.5f, 60.0f, 0.1f, 1e8f, 1234.567f, 3.0e-5f}) {
        const std::string text = BuffControl::FormatSeconds(t);
        float back = 0;
        ASSERT_TRUE(BuffControl::ParseSeconds(text, back)) << text;
        EXPECT_EQ(back, t) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
    EXPECT_EQ(BuffControl::FormatSeconds(60), "60");
    EXPECT_EQ(BuffControl::FormatSeconds(12.5f), "12.5");
}

TEST_F(BuffSaveTextTest, ARestoreReadsEachPairOnItsOwn) {
    using Held = std::vector<std::pair<int, float>>;
    struct Case {
        const char* text;
        Held held;
        int warnings;
    } cases[] = {
        {"3#12.5#", {{3, 12.5f}}, 0},
        {"5#", {}, 0},
        {"", {}, 0},
        {"##3##12.5###", {{3, 12.5f}}, 0},
        {"3#100#", {{3, 60}}, 0},  // capped at the row's duration
        {"3#12,5#", {{3, 12.5f}}, 0},
        {"3#1.25E1#", {{3, 12.5f}}, 0},
        {"3#1.25e1#", {{3, 12.5f}}, 0},
        {"3#12.5#7#60#4", {{3, 12.5f}, {7, 60}}, 0},
        {"3#abc#7#60#", {{7, 60}}, 1},
        {"x#5#", {}, 1},
        {"3#nan#", {}, 1},
        {"3#inf#", {}, 1},
        {"3#1,234.5#", {}, 1},
        {"3x#5#", {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        log().Clear();
        EXPECT_EQ(Restore(c.text), c.held);
        EXPECT_EQ(log().Count(engine::LogType::Warning, "skipped the saved pair"), c.warnings);
    }
}

TEST_F(BuffSaveTextTest, ARestoredPairGoesThroughTheGroupRules) {
    log().Clear();
    EXPECT_TRUE(Restore("999#5#").empty());
    EXPECT_EQ(log().Count(engine::LogType::Error, "no buff 999"), 1);
    // Two gold rushes merge into the first; the time of the first pair is set on the merged buff.
    EXPECT_EQ(Restore("3#10#3#20#"), (std::vector<std::pair<int, float>>{{3, 20}}));
    control->Clear();
    EXPECT_FLOAT_EQ(game::Battlefield::DoudleGold, 0);
    // A restored gold rush raises the bonus again.
    Restore("3#12.5#");
    EXPECT_FLOAT_EQ(game::Battlefield::DoudleGold, 1);
}

}  // namespace
