#include "foundation/utility/number_convert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using game::NumberConvert;

struct Case {
    double target;
    int limit;
    const char* expected;
};

TEST(NumberConvertTest, UnitNotation) {
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        // whole numbers up to exponent max(limit, 3), halves away from zero
        {999, 3, "999"},
        {9999, 3, "9999"},
        {2.5, 3, "3"},
        {0.5, 3, "1"},
        {0.4, 3, "0"},
        {1234, 0, "1234"},
        {1234, -3, "1234"},
        {12345, 4, "12345"},
        {999999, 5, "999999"},
        {123456789012, 12, "123456789012"},
        {9999999999999, 12, "9999999999999"},
        // one decimal and the unit, halves away from zero
        {10000, 3, "10.0 K"},
        {12250, 3, "12.3 K"},
        {12345, 3, "12.3 K"},
        {99950, 3, "100.0 K"},
        {1000000, 3, "1.0 M"},
        {1000000, 5, "1.0 M"},
        {1e13, 12, "10.0 T"},
        {1e9, 3, "1.0 B"},
        {1e15, 3, "1.0 P"},
        {1e18, 3, "1.0 E"},
        {1e21, 3, "1.0 Z"},
        {1e24, 3, "1.0 Y"},
        {1e27, 3, "1.0 S"},
        {1e30, 3, "1.0 L"},
        {1e33, 3, "1.0 X"},
        {1e36, 3, "1.0 D"},
        {1e39, 3, "1.0 aa"},
        {4.5e45, 3, "4.5 cc"},
        {1e60, 3, "1.0 hh"},
        {7.25e75, 3, "7.3 mm"},
        {2.5e88, 3, "25.0 qq"},
        {9.99e89, 3, "999.0 qq"},
        // no unit from 10^90 to below 10^93, then scientific
        {1e90, 3, ""},
        {5e91, 3, ""},
        {1e93, 3, "1.00e93"},
        {1.2345e95, 3, "1.23e95"},
        {9.996e95, 3, "1.00e96"},
        {DBL_MAX, 3, "1.80e308"},
        // zero, negative and non-finite amounts are defined texts
        {0, 3, "0"},
        {-0.4, 3, "0"},
        {-2.5, 3, "-3"},
        {-5, 3, "-5"},
        {-1e20, 3, "-100000000000000000000"},
        {std::nan(""), 3, "NaN"},
        {inf, 3, "Infinity"},
        {-inf, 3, "-Infinity"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberConvert::ConvertNumberToUnit(c.target, c.limit), c.expected)
            << c.target << " limit " << c.limit;
    EXPECT_EQ(NumberConvert::ConvertNumberToUnit(12345), "12.3 K") << "limit 3 by default";
}

// Exact powers of ten switch the unit at the power, whatever log10 rounds to.
TEST(NumberConvertTest, PowersOfTenChooseTheirOwnExponent) {
    for (int e = 4; e < 90; ++e) {
        double v = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        std::string text = NumberConvert::ConvertNumberToUnit(v);
        std::string lead = e % 3 == 0 ? "1.0 " : (e % 3 == 1 ? "10.0 " : "100.0 ");
        EXPECT_EQ(text.substr(0, lead.size()), lead) << "1e" << e << " gave " << text;
        if (e % 3 == 0) {
            // Just below a unit's first power the smaller unit stays, showing its rounding.
            std::string lower = NumberConvert::ConvertNumberToUnit(std::nextafter(v, 0.0));
            EXPECT_EQ(lower.substr(0, 7), "1000.0 ") << "just below 1e" << e << " gave " << lower;
        }
    }
}

}  // namespace
