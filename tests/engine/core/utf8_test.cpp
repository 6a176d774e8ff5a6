/*
 * Checks strict UTF-8 decoding with one table: well-formed text must give its code points, and
 * malformed text must give no value at all rather than a partial or repaired string.
 */
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Utf8Test, ValidTextDecodesAndEveryMalformedSequenceIsRefused) {
    struct Case {
        const char* what;
        std::string text;
        // No value means refused, which differs from the empty string that empty input decodes to.
        std::optional<std::u32string> expected;
    };
    // An overlong form spends more bytes than its value needs: C0 AF carries the bits of 2F, a
    // slash that fits in one byte. The literal after E9 is split because "ab" would otherwise be
    // read as more hex digits.
    const std::vector<Case> cases = {
        {"empty", "", U""},
        {"ASCII", "Gold 12", U"Gold 12"},
        {"two bytes", "\xC3\xA9", U"\u00E9"},
        {"three bytes (Chinese)", "魔晶", U"魔晶"},
        {"four bytes", "\xF0\x9F\x82\xA1", U"\U0001F0A1"},
        {"the largest code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"a stray continuation byte", "a\x80z", std::nullopt},
        {"a continuation byte that looks like a 4-byte lead's tail", "\xBF\xBF\xBF\xBF", std::nullopt},
        {"a lead cut at the end", "ab\xE9\xAD", std::nullopt},
        {"a lead followed by a plain byte",
         "\xE9"
         "ab",
         std::nullopt},
        {"an overlong slash", "\xC0\xAF", std::nullopt},
        {"an overlong three-byte form", "\xE0\x80\xAF", std::nullopt},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", std::nullopt},
        {"a surrogate", "\xED\xA0\x80", std::nullopt},
        {"past U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"a byte that never leads", "\xFF", std::nullopt},
        {"a five-byte lead", "\xF8\x88\x80\x80\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(engine::DecodeUtf8(c.text), c.expected);
    }
}

}  // namespace
