// Large amounts as short texts with unit suffixes: 12345 -> "12.3 K", 2.5e88 -> "25.0 qq".
#pragma once

#include <string>

namespace game {

struct NumberConvert {
    // Whole numbers (halves away from zero) while the decimal exponent is at most max(limit, 3); then one
    // decimal, a blank and the unit of the exponent (K from 10^4 up to qq below 10^90); empty text from 10^90
    // to below 10^93; from 10^93 the mantissa with two decimals, "e" and the exponent ("1.23e95").
    // Zero and negative amounts give their whole number; NaN gives "NaN", infinities "Infinity" and
    // "-Infinity".
    static std::string ConvertNumberToUnit(double target, int limit = 3);
};

}  // namespace game
