#include "foundation/utility/number_convert.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

namespace game {

namespace {

// One unit per three decimal exponents, from 10^3 (shown from 10^4) to 10^87.
constexpr std::array<const char*, 29> kUnits = {
    "K",  "M",  "B",  "T",  "P",  "E",  "Z",  "Y",  "S",  "L",  "X",  "D",  "aa", "bb", "cc",
    "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll", "mm", "nn", "oo", "pp", "qq",
};

double Pow10(int e) {
    // Parsed literals are the nearest doubles to the powers, which std::pow does not promise.
    return std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
}

// The decimal exponent of a positive finite value, exact also where log10 rounds across a power of ten.
int DecimalExponent(double v) {
    int e = static_cast<int>(std::log10(v));  // toward zero, as below 1 every value shows whole
    if (v < 1) return e;
    if (e < 308 && v >= Pow10(e + 1)) ++e;
    if (e > 0 && v < Pow10(e)) --e;
    return e;
}

std::string WholeNumber(double v) {
    double r = std::round(v) + 0.0;  // halves away from zero; + 0.0 turns -0 into 0
    return fmt::format("{:.0f}", r);
}

}  // namespace

std::string NumberConvert::ConvertNumberToUnit(double target, int limit) {
    if (std::isnan(target)) return "NaN";
    if (std::isinf(target)) return target > 0 ? "Infinity" : "-Infinity";
    if (target <= 0) return WholeNumber(target);
    const int e = DecimalExponent(target);
    if ((limit >= 1 && e <= limit) || e <= 3) return WholeNumber(target);
    const size_t unit = static_cast<size_t>(e / 3 - 1);
    if (unit < kUnits.size()) {
        // One decimal, halves away from zero (printf would round halves to even: 12.25 -> 12.2).
        const double scaled = target / Pow10(3 * static_cast<int>(unit + 1));
        const auto tenths = static_cast<long long>(std::round(scaled * 10));
        return fmt::format("{}.{} {}", tenths / 10, tenths % 10, kUnits[unit]);
    }
    if (e < 93) return {};
    // "1.23e+95" -> "1.23e95". The exponent is the one the rounded mantissa belongs to (9.996e95 -> 1.00e96).
    const std::string sci = fmt::format("{:.2e}", target);
    const auto at = sci.find('e');
    return sci.substr(0, at + 1) + std::to_string(std::atoi(sci.c_str() + at + 1));
}

}  // namespace game
