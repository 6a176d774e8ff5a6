/*
 * Decodes a whole text in one pass, taking each sequence's length from its lead byte and returning
 * no result at the first malformed one.
 */
#include "engine/core/utf8.h"

namespace engine {

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string out;
    // A code point takes at least one byte, so this capacity is enough for the whole loop.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = 0;
        char32_t cp = 0;
        char32_t least = 0;  // the smallest value that needs this length (shorter forms are overlong)
        if (lead < 0x80) {
            len = 1;
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            len = 2;
            cp = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            len = 3;
            cp = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            len = 4;
            cp = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;  // a continuation byte where a character starts, or no lead at all
        }
        if (text.size() - i < len) return std::nullopt;
        for (size_t k = 1; k < len; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // For example, C0 80 decodes to 0, which is below its least of 0x80.
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace engine
