/*
 * Turns configuration text into Json through one table of parsers keyed by type, built on first
 * use. Find serves vectors and bools from their own parsers and sends other types to FindParse,
 * which reads the table and, on a miss, asks the type registry for an enumeration and stores the
 * outcome. Look-ups can therefore change shared state. The number parsers all end in ParseInteger
 * or ParseNumber, which throw ParseError on bad text.
 */
#include "foundation/utility/parse_binder.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "foundation/utility/string_extension.h"

namespace game {

namespace {

template <class I>
void AddInteger(std::map<std::type_index, std::optional<ParseBinder::Parser>>& m) {
    m[typeid(I)] = ParseBinder::Parser([](std::string_view text) {
        return engine::Json(static_cast<I>(ParseBinder::ParseInteger(
            text, static_cast<int64_t>(std::numeric_limits<I>::min()),
            std::numeric_limits<I>::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                ? std::numeric_limits<int64_t>::max()
                : static_cast<int64_t>(std::numeric_limits<I>::max()))));
    });
}

// Parsers found so far; an empty entry remembers a type without one.
std::map<std::type_index, std::optional<ParseBinder::Parser>>& OwnParse() {
    // Created on the first call, so registration during static initialisation finds it ready, and
    // never deleted, so it outlasts static destruction.
    static auto* m = [] {
        auto* out = new std::map<std::type_index, std::optional<ParseBinder::Parser>>();
        AddInteger<int8_t>(*out);
        AddInteger<int16_t>(*out);
        AddInteger<int32_t>(*out);
        AddInteger<int64_t>(*out);
        AddInteger<uint8_t>(*out);
        AddInteger<uint16_t>(*out);
        AddInteger<uint32_t>(*out);
        AddInteger<uint64_t>(*out);
        (*out)[typeid(float)] = ParseBinder::Parser([](std::string_view text) {
            double v = ParseBinder::ParseNumber(text);
            // Checked as a double before narrowing: "1e39" throws, while an infinity written as
            // "inf" passes through.
            if (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max())
                throw ParseError(fmt::format("'{}' is out of range", text));
            return engine::Json(static_cast<float>(v));
        });
        (*out)[typeid(double)] = ParseBinder::Parser(
            [](std::string_view text) { return engine::Json(ParseBinder::ParseNumber(text)); });
        (*out)[typeid(std::string)] =
            ParseBinder::Parser([](std::string_view text) { return engine::Json(std::string(text)); });
        return out;
    }();
    return *m;
}

// ParseVector3 catches its own errors, so malformed text yields zeros from this parser and no
// ParseError.
const ParseBinder::Parser& Vector3Parser() {
    static const ParseBinder::Parser p = [](std::string_view text) {
        engine::Vector3 v = ParseBinder::ParseVector3(text);
        return engine::Json::array({v.x, v.y, v.z});
    };
    return p;
}

const ParseBinder::Parser& BoolParser() {
    static const ParseBinder::Parser p = [](std::string_view text) {
        return engine::Json(ParseBinder::ParseBool(text));
    };
    return p;
}

}  // namespace

// Overwrites what is there, including an empty entry left by an earlier failed look-up. A parser
// added for Vector3 or bool is reached only through FindParse, as Find answers those two itself.
void ParseBinder::Add(std::type_index type, Parser parser) {
    OwnParse()[type] = std::move(parser);
}

const ParseBinder::Parser* ParseBinder::Find(std::type_index type) {
    if (type == typeid(engine::Vector3)) return &Vector3Parser();
    if (type == typeid(bool)) return &BoolParser();
    return FindParse(type);
}

const ParseBinder::Parser* ParseBinder::FindParse(std::type_index type) {
    auto& parsers = OwnParse();
    auto it = parsers.find(type);
    if (it == parsers.end()) {
        std::optional<Parser> found;
        const engine::TypeInfo* info = engine::TypeRegistry::Get().Find(type);
        if (info && info->kind == engine::TypeKind::Enum) {
            // The parser keeps the info pointer, so the registry's entry must live as long as the
            // table.
            found = Parser([info](std::string_view text) {
                std::string_view t = StringExtension::Trim(text);
                // Names are tried before numbers, and a number is not checked against the declared
                // values.
                if (auto v = info->EnumValue(t)) return engine::Json(*v);
                int64_t number =
                    ParseInteger(t, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
                return engine::Json(number);
            });
        }
        // Misses are stored too, so an enumeration registered after its first look-up stays
        // unknown here.
        it = parsers.emplace(type, std::move(found)).first;
    }
    // Map nodes do not move, so the returned pointer stays valid when other types are added.
    return it->second ? &*it->second : nullptr;
}

engine::Vector3 ParseBinder::ParseVector3(std::string_view text) {
    if (text == "0") return {};
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(',', start);
        // Empty pieces are kept: "1,,3" gives three parts and fails on the middle one, "1,2,3,"
        // gives four and fails on the count.
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    try {
        // Thrown so that a wrong count and a bad number share the one catch below.
        if (parts.size() != 3) throw ParseError("three numbers wanted");
        return {static_cast<float>(ParseNumber(parts[0])), static_cast<float>(ParseNumber(parts[1])),
                static_cast<float>(ParseNumber(parts[2]))};
    } catch (const ParseError&) {
        engine::Debug::LogError(fmt::format("parse to Vector3 error {0}", text));
        return {};
    }
}

bool ParseBinder::ParseBool(std::string_view text) {
    // The text is compared as it is, without trimming, so "false", " 0" and empty text are all
    // true.
    return text != "0";
}

int64_t ParseBinder::ParseInteger(std::string_view text, int64_t min, int64_t max) {
    std::string_view t = StringExtension::Trim(text);
    // from_chars accepts a leading minus but no plus.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // On overflow from_chars still moves end past the digits, so twenty nines report a range
    // error, while "12a" stops early and is not a whole number.
    if (t.empty() || ec == std::errc::invalid_argument || end != t.data() + t.size())
        throw ParseError(fmt::format("'{}' is not a whole number", text));
    if (ec == std::errc::result_out_of_range || v < min || v > max)
        throw ParseError(fmt::format("'{}' is out of range", text));
    return v;
}

double ParseBinder::ParseNumber(std::string_view text) {
    std::string_view t = StringExtension::Trim(text);
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Here a range error counts as not a number too, so "1e999" is refused with the same message.
    if (t.empty() || ec != std::errc() || end != t.data() + t.size())
        throw ParseError(fmt::format("'{}' is not a number", text));
    return v;
}

}  // namespace game
