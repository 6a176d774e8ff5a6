/*
 * Formats numbers, bools and text through composite format strings with items such as {0,8:F2}.
 * FormatTextArgs splits the format into literal text and items, and TextArg::Format turns one
 * argument into text by its held type and the format letter. Floating values become strings of
 * decimal digits, which the fixed and general forms then cut, pad and place around the point. A
 * format that cannot be applied travels back as an empty optional; the item is then copied to the
 * output unchanged and the first such reason is kept for the caller, which FormatText logs.
 */
#include "foundation/utility/text_format.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/log.h"

namespace game {

namespace {

constexpr int kMaxPrecision = 99;

// Digits of a precision suffix ("D2" -> 2); -1 when absent, nothing when malformed.
std::optional<int> Precision(std::string_view digits) {
    if (digits.empty()) return -1;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
        // Checked after each digit, so n never passes 999 and a long suffix cannot overflow it.
        if (n > kMaxPrecision) return std::nullopt;
    }
    return n;
}

std::string GroupThousands(std::string_view integerDigits) {
    std::string out;
    const size_t n = integerDigits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5. The test on i keeps 123 from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(integerDigits[i]);
    }
    return out;
}

// `ip`.`fp` (decimal digits) cut to `decimals` places, halves rounded away from zero.
std::pair<std::string, std::string> RoundFixed(std::string ip, std::string fp, int decimals) {
    // The number of places must not be negative, since the cast would make it a huge count; the
    // callers pass 0 or more.
    const auto places = static_cast<size_t>(decimals);
    if (fp.size() <= places) {
        fp.append(places - fp.size(), '0');
        return {ip, fp};
    }
    // The first dropped digit decides alone, because a remainder of a half or more starts with 5
    // or higher.
    bool up = fp[places] >= '5';
    fp.resize(places);
    if (up) {
        // Both parts are joined so that a carry can cross the point. For 9.96 at one place the
        // joined "99" turns into "00", gets a 1 in front, and is split again into "10" and "0".
        std::string all = ip + fp;
        int i = static_cast<int>(all.size()) - 1;
        while (i >= 0 && all[static_cast<size_t>(i)] == '9') {
            all[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            all.insert(all.begin(), '1');
        } else {
            ++all[static_cast<size_t>(i)];
        }
        // The fraction still has its old length here, so a digit gained by the carry lands in the
        // integer part.
        ip = all.substr(0, all.size() - fp.size());
        fp = all.substr(all.size() - fp.size());
    }
    return {ip, fp};
}

std::pair<std::string, std::string> SplitAtDot(std::string_view s) {
    size_t dot = s.find('.');
    if (dot == std::string_view::npos) return {std::string(s), {}};
    return {std::string(s.substr(0, dot)), std::string(s.substr(dot + 1))};
}

// |v| with `decimals` places: a double by its exact binary value.
std::pair<std::string, std::string> FixedParts(double v, int decimals) {
    // glibc prints the exact decimal expansion; the extra places decide the rounding.
    const int extra = 30;
    // The first call only measures, since a double's length varies widely: 1e300 has 301 integer
    // digits. The added byte is for the terminating null.
    std::vector<char> buf(static_cast<size_t>(std::snprintf(nullptr, 0, "%.*f", decimals + extra, v)) + 1);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals + extra, v);
    auto [ip, fp] = SplitAtDot(buf.data());
    // At two places 0.125, which is exact in binary, gives 0.13, while the double 1.005 lies
    // slightly below its name and gives 1.00.
    return RoundFixed(std::move(ip), std::move(fp), decimals);
}

// Declared ahead because the float form of FixedParts calls it before its definition.
std::pair<std::string, int> Significant(float v, int precision);

// A float by its shortest round-trip digits, so 1.005f (1.00499999523...) rounds as 1.005 and FLT_MAX
// reads 340282350000000000000000000000000000000.
std::pair<std::string, std::string> FixedParts(float v, int decimals) {
    if (v == 0) return RoundFixed("0", "", decimals);
    auto [digits, exponent] = Significant(v, -1);
    std::string ip, fp;
    // The exponent is the place of the first digit: 0.00125 has the digits 125 and exponent -3, so
    // two zeros go in front and the fraction is "00125".
    if (exponent < 0) {
        ip = "0";
        fp = std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
        // No digit falls behind the point: 1500 has the digits 15 and exponent 3, so two zeros are
        // added.
        ip = digits + std::string(static_cast<size_t>(exponent) + 1 - digits.size(), '0');
    } else {
        // 1234.5 has the digits 12345 and exponent 3, so the first four form the integer part.
        ip = digits.substr(0, static_cast<size_t>(exponent) + 1);
        fp = digits.substr(static_cast<size_t>(exponent) + 1);
    }
    return RoundFixed(std::move(ip), std::move(fp), decimals);
}

bool AllZero(std::string_view s) {
    // The comma is in the set because grouped text is passed in as well.
    return s.find_first_not_of("0.,") == std::string_view::npos;
}

template <class F>
std::string FixedText(F v, int decimals, bool group) {
    // The magnitude is rounded before the sign is chosen, so the sign can depend on the digits
    // that are shown: -0.004 at two places gives 0.00.
    auto [ip, fp] = FixedParts(std::fabs(v), decimals);
    std::string out = group ? GroupThousands(ip) : ip;
    if (decimals > 0) out += "." + fp;
    // A value that rounds to zero shows no sign, as "-0.00" would read oddly.
    if (std::signbit(v) && !AllZero(out)) out.insert(out.begin(), '-');
    return out;
}

std::string ExponentText(std::string mantissa, int exponent) {
    // The sign is written by hand and the exponent padded to at least two digits, as in 1E-05,
    // 1E+16 and 1E+100.
    return fmt::format("{}E{}{:02d}", mantissa, exponent < 0 ? '-' : '+', std::abs(exponent));
}

// Digits and decimal exponent of to_chars' scientific form: "1.2345e+03" gives "12345" and 3; trailing
// zeros are dropped.
std::pair<std::string, int> SplitScientific(std::string_view s) {
    // The text must contain an 'e', which the scientific form of to_chars writes for finite
    // values.
    size_t e = s.find('e');
    int exponent = 0;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exponent);
    std::string digits;
    for (size_t i = 0; i < e; ++i) {
        if (s[i] != '.') digits.push_back(s[i]);
    }
    // At least one digit is kept, so the result is never empty.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return {digits, exponent};
}

// Significant digits and decimal exponent of |v| (v finite, not zero): "12345", 3 for 1234.5. A double's
// exact value is rounded to `precision` digits (-1: the shortest round-trip digits).
std::pair<std::string, int> Significant(double v, int precision) {
    char buf[64];
    // The precision counts all significant digits, but to_chars counts those after the point,
    // hence one less. 1234.5 with precision 3 is written as 1.23e+03 and gives the digits 123 and
    // exponent 3.
    std::to_chars_result r =
        precision < 0 ? std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific)
                      : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific,
                                      precision - 1);
    return SplitScientific(std::string_view(buf, r.ptr));
}

// A float's shortest round-trip digits, cut to `precision` digits (halves away from zero) when above 0.
std::pair<std::string, int> Significant(float v, int precision) {
    char buf[64];
    std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    auto [digits, exponent] = SplitScientific(std::string_view(buf, r.ptr));
    // For a negative precision this is a huge number, so the test for a precision above 0 has to
    // stand beside its use.
    const auto keep = static_cast<size_t>(precision);
    if (precision > 0 && digits.size() > keep) {
        auto [ip, fp] = RoundFixed(digits.substr(0, 1), digits.substr(1), precision - 1);
        if (ip.size() > 1) ++exponent;  // 9.99 to 10.0
        // A carry leaves one digit too many. 9.996 at three digits rounds to "10" and "00", is cut
        // to "100" and then stripped to "1", with the exponent raised from 0 to 1.
        digits = (ip + fp).substr(0, keep);
        while (digits.size() > 1 && digits.back() == '0')
            digits.pop_back();
    }
    return {digits, exponent};
}

// The general form from significant digits: plain up to `limit` integer digits and down to 1E-04.
std::string GeneralText(bool negative, const std::string& digits, int exponent, int limit) {
    std::string out;
    // With a limit of 15, an exponent of 14 is still written out and 15 gives the E form. At the
    // small end 0.0001 stays plain and 0.00001 becomes 1E-05.
    if (exponent >= limit || exponent < -4) {
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1) mantissa += "." + digits.substr(1);
        out = ExponentText(mantissa, exponent);
    } else if (exponent < 0) {
        // Digits 5 with exponent -2 get one zero after the point and give 0.05.
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else if (static_cast<int>(digits.size()) <= exponent + 1) {
        out = digits + std::string((static_cast<size_t>(exponent) + 1) - digits.size(), '0');
    } else {
        out = digits.substr(0, (static_cast<size_t>(exponent) + 1)) + "." +
              digits.substr((static_cast<size_t>(exponent) + 1));
    }
    return negative ? "-" + out : out;
}

// Takes out the values that Significant does not accept. Negative zero equals zero here and so
// loses its sign.
template <class F>
std::optional<std::string> SpecialText(F v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0) return "0";
    return std::nullopt;
}

std::string GeneralDouble(double v, int precision) {
    if (auto special = SpecialText(v)) return *special;
    // A precision of 0 means the same as none, and is passed on as -1 to ask for the shortest
    // round-trip digits.
    auto [digits, exponent] = Significant(v, precision == 0 ? -1 : precision);
    return GeneralText(v<0, digits, exponent, precision> 0 ? precision : 15);
}

std::string GeneralFloat(float v, int precision) {
    if (auto special = SpecialText(v)) return *special;
    auto [digits, exponent] = Significant(v, precision);
    // Whole numbers up to the float's 7 digits are written out, and longer ones when every digit counts.
    const int limit = precision > 0 ? precision : std::max(7, static_cast<int>(digits.size()));
    // Without a precision, 16777216 has eight digits, which raises the limit to 8, and is written
    // out; ten million has the single digit 1, keeps the limit 7 and reads 1E+07.
    return GeneralText(v < 0, digits, exponent, limit);
}

// The digit count is a minimum width, so 255 with X4 gives 00FF; the -1 of a missing precision
// adds nothing.
std::string HexText(uint64_t v, bool upper, int digits) {
    std::string s = upper ? fmt::format("{:X}", v) : fmt::format("{:x}", v);
    if (digits > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

// Zeros are added before the sign, which is not counted in the width: -5 with D3 gives -005.
std::string DecimalText(int64_t sign, uint64_t magnitude, int digits) {
    std::string s = std::to_string(magnitude);
    if (digits > static_cast<int>(s.size())) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return sign < 0 ? "-" + s : s;
}

}  // namespace

std::optional<std::string> TextArg::Format(std::string_view format) const {
    // Text and bools return before the format is read, so no format fails for them.
    if (const auto* s = std::get_if<std::string_view>(&value_)) return std::string(*s);
    if (const auto* b = std::get_if<bool>(&value_)) return std::string(*b ? "True" : "False");

    // An empty format counts as G without a precision.
    const char letter = format.empty() ? 'G' : format[0];
    std::optional<int> precision = Precision(format.empty() ? format : format.substr(1));
    if (!precision) return std::nullopt;
    const int p = *precision;

    // Generic in the value, so that a double and a float each reach their own FixedParts overload;
    // the general form is passed in beside it.
    auto floating = [&](auto v, auto general) -> std::optional<std::string> {
        switch (letter) {
            case 'F':
            case 'f':
                return FixedText(v, p < 0 ? 2 : p, false);
            case 'N':
            case 'n':
                return FixedText(v, p < 0 ? 2 : p, true);
            case 'G':
            case 'g':
                return general(v, p < 0 ? 0 : p);
            default:
                return std::nullopt;  // D and X take integers only
        }
    };
    if (const auto* d = std::get_if<double>(&value_)) return floating(*d, GeneralDouble);
    if (const auto* f = std::get_if<float>(&value_)) return floating(*f, GeneralFloat);

    // Integers: the magnitude apart from the sign, so the most negative value works too.
    int64_t sign = 1;
    uint64_t magnitude = 0;
    uint64_t bits = 0;
    if (const auto* i = std::get_if<int64_t>(&value_)) {
        sign = *i < 0 ? -1 : 1;
        // Negating after the cast to unsigned avoids signed overflow: the most negative value
        // gives 2 to the power of 63.
        magnitude = *i < 0 ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
        // Negative values that fit 32 bits print as 32-bit words, as the game's ints do.
        bits = (*i < 0 && *i >= INT32_MIN) ? static_cast<uint32_t>(*i) : static_cast<uint64_t>(*i);
    } else {
        // The sign stays 1 for unsigned values.
        magnitude = bits = std::get<uint64_t>(value_);
    }
    switch (letter) {
        case 'D':
        case 'd':
        case 'G':
        case 'g':
            if ((letter == 'G' || letter == 'g') && p > 0) {
                // An integer with a G precision is rounded like a double: 123456 with G3 gives
                // 1.23E+05.
                return GeneralDouble(static_cast<double>(sign) * static_cast<double>(magnitude), p);
            }
            return DecimalText(sign, magnitude, p);
        case 'X':
        case 'x':
            // -1 gives FFFFFFFF, while -3000000000 does not fit 32 bits and gives 16 digits.
            return HexText(bits, letter == 'X', p);
        case 'F':
        case 'f':
        case 'N':
        case 'n': {
            // Works on the integer's own digits and appends the zeros as text, so large values
            // lose nothing to a floating conversion. 1234567 with N gives 1,234,567.00.
            std::string s = std::to_string(magnitude);
            if (letter == 'N' || letter == 'n') s = GroupThousands(s);
            const int decimals = p < 0 ? 2 : p;
            if (decimals > 0) s += "." + std::string(static_cast<size_t>(decimals), '0');
            return sign < 0 ? "-" + s : s;
        }
        default:
            return std::nullopt;
    }
}

std::string FormatTextArgs(std::string_view format, std::initializer_list<TextArg> args, std::string* error) {
    std::string out;
    out.reserve(format.size() + 16);
    auto fault = [&](std::string reason) {
        // Later reasons are dropped, and so is the first one when the caller passes a string that
        // is not empty.
        if (error && error->empty()) *error = std::move(reason);
    };
    const TextArg* argv = args.begin();
    const size_t argc = args.size();
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                i += 2;
            } else {
                // A lone brace is reported but still copied, and the scan goes on behind it.
                fault(fmt::format("a lone '}}' at {}", i));
                out.push_back('}');
                ++i;
            }
            continue;
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        // The first closing brace ends the item, so a format inside an item cannot hold one.
        const size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            fault(fmt::format("an item at {} is not closed", i));
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const std::string_view whole = format.substr(i, close - i + 1);
        // Moved past the item before the checks, so each continue below resumes behind it.
        i = close + 1;

        // index [, alignment] [: format]
        size_t colon = item.find(':');
        // For "{0,8:F2}" the head is "0,8" and the spec "F2". Without a colon, the head is the
        // whole item.
        std::string_view head = item.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        // Searched in the head alone, so a comma behind the colon belongs to the format.
        size_t comma = head.find(',');
        auto trim = [](std::string_view s) {
            while (!s.empty() && s.front() == ' ')
                s.remove_prefix(1);
            while (!s.empty() && s.back() == ' ')
                s.remove_suffix(1);
            return s;
        };
        std::string_view indexText = trim(head.substr(0, comma));
        std::string_view alignText =
            comma == std::string_view::npos ? std::string_view() : trim(head.substr(comma + 1));

        size_t index = 0;
        auto [ip, iec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
        // The number must use up the whole text, so "0x" is refused, and so is "-1", because the
        // index type is unsigned.
        if (indexText.empty() || iec != std::errc() || ip != indexText.data() + indexText.size()) {
            fault(fmt::format("'{}' has no index", whole));
            out.append(whole);
            continue;
        }
        if (index >= argc) {
            fault(fmt::format("'{}' names argument {} of {}", whole, index, argc));
            out.append(whole);
            continue;
        }
        int alignment = 0;
        if (comma != std::string_view::npos) {
            // This target is signed, so a minus is read as part of the number. Widths up to 1000
            // are accepted on either side.
            auto [ap, aec] =
                std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
            if (alignText.empty() || aec != std::errc() || ap != alignText.data() + alignText.size() ||
                std::abs(alignment) > 1000) {
                fault(fmt::format("'{}' has a bad alignment", whole));
                out.append(whole);
                continue;
            }
        }
        std::optional<std::string> text = argv[index].Format(spec);
        if (!text) {
            fault(fmt::format("'{}' does not fit its argument", whole));
            out.append(whole);
            continue;
        }
        // Pads by characters, counting each UTF-8 sequence as one.
        size_t width = 0;
        // UTF-8 continuation bytes have 10 as their top two bits and are not counted.
        for (unsigned char ch : *text)
            width += (ch & 0xC0) != 0x80;
        const size_t want = static_cast<size_t>(std::abs(alignment));
        // Longer text is left whole. For 42, an alignment of 5 puts three spaces in front and -5
        // puts them behind.
        if (width < want) {
            std::string pad(want - width, ' ');
            *text = alignment > 0 ? pad + *text : *text + pad;
        }
        out.append(*text);
    }
    return out;
}

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string error;
    std::string out = FormatTextArgs(format, args, &error);
    // One call logs at most one error, and the text is returned in either case.
    if (!error.empty()) engine::Debug::LogError(fmt::format("FormatText \"{}\": {}", format, error));
    return out;
}

std::string FormatGeneral(double value) {
    return GeneralDouble(value, 0);
}

}  // namespace game
