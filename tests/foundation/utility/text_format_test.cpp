#include "foundation/utility/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/log_capture.h"

namespace {

using game::FormatGeneral;
using game::FormatText;
using game::FormatTextArgs;

TEST(TextFormatTest, ItemsAndFormats) {
    struct Case {
        std::string got;
        const char* expected;
    };
    const Case cases[] = {
        // the game's own texts
        {FormatText("今日剩余{0}次数", 3), "今日剩余3次数"},
        {FormatText("{0}:{1:D2}", 1, 5), "1:05"},
        {FormatText("{0}:{1:D2}", 0, 30), "0:30"},
        {FormatText("{0:D2}:{1:D2}", 2, 0), "02:00"},
        {FormatText("{0}/{1}", 2, 3), "2/3"},
        // order, repetition and escapes
        {FormatText("{1}{0}{1}", "a", "b"), "bab"},
        {FormatText("{{{0}}}", 7), "{7}"},
        {FormatText("no items"), "no items"},
        // D: at least n digits, the sign in front of the zeros
        {FormatText("{0:D3}", -5), "-005"},
        {FormatText("{0:d}", 1234), "1234"},
        {FormatText("{0:D2}", 123), "123"},
        {FormatText("{0:D}", std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {FormatText("{0:D}", std::numeric_limits<uint64_t>::max()), "18446744073709551615"},
        // F and N: halves away from zero, grouping by thousands
        {FormatText("{0:F1}", 2.25), "2.3"},
        {FormatText("{0:F2}", 0.125), "0.13"},
        {FormatText("{0:F0}", 2.5), "3"},
        {FormatText("{0:F}", 3), "3.00"},
        {FormatText("{0:F1}", 9.96), "10.0"},
        {FormatText("{0:F2}", -0.001), "0.00"},
        {FormatText("{0:F1}", -1.25), "-1.3"},
        {FormatText("{0:N0}", 1234567), "1,234,567"},
        {FormatText("{0:N}", 1234.5), "1,234.50"},
        {FormatText("{0:N1}", -999.95), "-1,000.0"},
        // X: 32-bit words for negative ints
        {FormatText("{0:X}", 255), "FF"},
        {FormatText("{0:x4}", 255), "00ff"},
        {FormatText("{0:X}", -1), "FFFFFFFF"},
        // G and none
        {FormatText("{0}", 1234.0), "1234"},
        {FormatText("{0}", 0.1), "0.1"},
        {FormatText("{0}", 1.5), "1.5"},
        {FormatText("{0}", 2.0), "2"},
        {FormatText("{0}", 1e15), "1E+15"},
        {FormatText("{0}", 123456789012345.0), "123456789012345"},
        {FormatText("{0}", 1.5e-5), "1.5E-05"},
        {FormatText("{0}", 0.0001), "0.0001"},
        {FormatText("{0:G3}", 1234.5678), "1.23E+03"},
        {FormatText("{0:G3}", 12.345), "12.3"},
        {FormatText("{0}", 2.5f), "2.5"},
        // alignment counts characters, not bytes
        {FormatText("[{0,4}]", 7), "[   7]"},
        {FormatText("[{0,-4}]", "ab"), "[ab  ]"},
        {FormatText("[{0,3}]", "金币"), "[ 金币]"},
        {FormatText("[{0,5:D2}]", 3), "[   03]"},
        {FormatText("[{ 0 , 3 }]", 1), "[  1]"},
        // strings ignore a format, bools read as words
        {FormatText("{0:D2}", "x"), "x"},
        {FormatText("{0} {1}", true, false), "True False"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// A float is formatted as the decimal it reads as (its shortest round-trip form), never as the double it
// widens to: the panels' "F2" money and rates, "F1", grouped amounts and the plain "{0}" of save texts.
TEST(TextFormatTest, FloatsAreTheirOwnShortestDecimal) {
    struct Case {
        std::string got;
        const char* expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {FormatText("{0}", 0.3f), "0.3"},
        {FormatText("{0}#{1}#", 3, 12.7f), "3#12.7#"},
        {FormatText("{0}", -2.5f), "-2.5"},
        {FormatText("{0}", 1e-5f), "1E-05"},
        {FormatText("{0}", 0.0001f), "0.0001"},
        // a cooldown in the general form: no trailing zeros, no point on a whole number
        {FormatText("{0}", 1.5f), "1.5"},
        {FormatText("{0}", 2.0f), "2"},
        {FormatText("{0}", 0.1f), "0.1"},
        {FormatText("{0}", 0.8f), "0.8"},
        {FormatText("{0}", 12.25f), "12.25"},
        {FormatText("{0}", 0.0f), "0"},
        // whole numbers: written out up to 7 digits, and beyond when every digit is needed
        {FormatText("{0}", 1234567.0f), "1234567"},
        {FormatText("{0}", 1e7f), "1E+07"},
        {FormatText("{0}", 16777216.0f), "16777216"},
        {FormatText("{0}", 123456789.0f), "1.2345679E+08"},
        {FormatText("{0}", std::numeric_limits<float>::max()), "3.4028235E+38"},
        {FormatText("{0}", std::numeric_limits<float>::denorm_min()), "1E-45"},
        {FormatText("{0} {1} {2}", std::numeric_limits<float>::quiet_NaN(), inf, -inf),
         "NaN Infinity -Infinity"},
        // F and N round the float's decimal half away from zero (its exact binary value is just below)
        {FormatText("{0:F2}", 1.005f), "1.01"},
        {FormatText("{0:F2}", 1.005), "1.00"},  // a double keeps its exact value
        {FormatText("{0:f2}/秒", 2.675f), "2.68/秒"},
        {FormatText("${0:F2}", 0.3f), "$0.30"},
        {FormatText("{0:F1}", 0.45f), "0.5"},
        {FormatText("{0:F0}", 2.5f), "3"},
        {FormatText("{0:F2}", -0.001f), "0.00"},
        {FormatText("{0:F1}", 9.96f), "10.0"},
        {FormatText("{0:N2}", 1234.565f), "1,234.57"},
        {FormatText("{0:N0}", 1234567.5f), "1,234,568"},
        {FormatText("{0:F0}", std::numeric_limits<float>::max()), "340282350000000000000000000000000000000"},
        {FormatText("{0:F2}", std::numeric_limits<float>::denorm_min()), "0.00"},
        // G with digits rounds the same decimal
        {FormatText("{0:G3}", 1234.5678f), "1.23E+03"},
        {FormatText("{0:G2}", 0.995f), "1"},
        {FormatText("{0:G3}", 12.345f), "12.3"},
        {FormatText("{0:G9}", 0.3f), "0.3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
    std::string error;
    EXPECT_EQ(FormatTextArgs("{0:D2}", {1.5f}, &error), "{0:D2}") << "D takes integers only";
    EXPECT_FALSE(error.empty());
}

TEST(TextFormatTest, GeneralFormOfDoubles) {
    EXPECT_EQ(FormatGeneral(1234), "1234");
    EXPECT_EQ(FormatGeneral(-0.5), "-0.5");
    EXPECT_EQ(FormatGeneral(0), "0");
    EXPECT_EQ(FormatGeneral(1.5e20), "1.5E+20");
    EXPECT_EQ(FormatGeneral(1e-5), "1E-05");
    EXPECT_EQ(FormatGeneral(1e300), "1E+300");
    EXPECT_EQ(FormatGeneral(0.30000000000000004), "0.30000000000000004");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity()), "Infinity");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<double>::infinity()), "-Infinity");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::quiet_NaN()), "NaN");
}

// A bad text from data keeps the faulty item as written, fills the rest and says what was wrong.
TEST(TextFormatTest, FaultsKeepTheItemAndAreReported) {
    struct Case {
        const char* format;
        const char* expected;
        const char* reason;
    };
    const Case cases[] = {
        {"{0} and {1}", "5 and {1}", "argument 1 of 1"},
        {"{x}", "{x}", "no index"},
        {"{}", "{}", "no index"},
        {"{0:Q}", "{0:Q}", "does not fit"},
        {"{0:D2x}", "{0:D2x}", "does not fit"},
        {"{0,x}", "{0,x}", "bad alignment"},
        {"tail {0", "tail {0", "not closed"},
        {"a } b {0}", "a } b 5", "lone"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        std::string error;
        EXPECT_EQ(FormatTextArgs(c.format, {5}, &error), c.expected);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // D and X take integers only.
    std::string error;
    EXPECT_EQ(FormatTextArgs("{0:D2}", {1.5}, &error), "{0:D2}");
    EXPECT_FALSE(error.empty());

    testing_support::LogCapture log;
    EXPECT_EQ(FormatText("{0}:{1:D2}", 3), "3:{1:D2}");
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "{0}:{1:D2}"));
    EXPECT_EQ(FormatText("{0}", 3), "3");
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
}

}  // namespace
