// Composite formatting of texts that come from data ("今日剩余{0}次数", "{0}:{1:D2}"), in the form the game's
// data was written for: positional items "{index[,alignment][:format]}", "{{" and "}}" for braces.
//
//   FormatText("{0}:{1:D2}", 1, 5)        -> "1:05"
//   FormatText("{0,5}|{1:F1}", "ab", 2.25) -> "   ab|2.3"
//
// Formats (letter case free except for X / x): D[n] integers with at least n digits; F[n] fixed and N[n]
// grouped by thousands, n decimals (default 2), halves rounded away from zero; X[n] / x[n] hexadecimal
// (integers); G[n] or none: integers in decimal, doubles in their shortest round-trip form (or n
// significant digits), in exponent form from 1E+15 and below 1E-04. A float argument is the decimal of its
// own shortest round-trip form (0.3f is 0.3, 1.005f is 1.005, so F2 gives "1.01"), in exponent form from
// 1E+07 unless all its digits are needed. Strings take no format; bools read "True" / "False". A malformed
// item, a missing argument or a format that does not fit its argument is left in the text as written and
// reported on the error log: a text from data never stops the game.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace game {

class TextArg {
public:
    template <std::signed_integral T>
    TextArg(T v) : value_(static_cast<int64_t>(v)) {}  // NOLINT: arguments are written as plain values
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) TextArg(T v) : value_(static_cast<uint64_t>(v)) {}  // NOLINT
    template <std::floating_point T>
    requires(!std::same_as<T, float>) TextArg(T v) : value_(static_cast<double>(v)) {}  // NOLINT
    TextArg(float v) : value_(v) {}                                                     // NOLINT
    TextArg(bool v) : value_(v) {}                                                      // NOLINT
    TextArg(const char* v) : value_(std::string_view(v)) {}                             // NOLINT
    TextArg(std::string_view v) : value_(v) {}                                          // NOLINT
    TextArg(const std::string& v) : value_(std::string_view(v)) {}                      // NOLINT

    // The item's text for a format ("" for none); nothing when the format does not fit the value.
    std::optional<std::string> Format(std::string_view format) const;

private:
    std::variant<int64_t, uint64_t, double, float, bool, std::string_view> value_;
};

// Fills the items of `format` with `args`. On a fault, `error` (when given) gets the first fault's reason
// and the item stays as written; nothing is logged.
std::string FormatTextArgs(std::string_view format, std::initializer_list<TextArg> args,
                           std::string* error = nullptr);

// As FormatTextArgs, reporting a fault on the error log.
std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);

template <class... A>
std::string FormatText(std::string_view format, const A&... args) {
    return FormatText(format, {TextArg(args)...});
}

// The general text form of a double: shortest round-trip digits, "1234", "0.5", "1.5E+20", "1E-05",
// "NaN", "Infinity", "-Infinity".
std::string FormatGeneral(double value);

}  // namespace game
