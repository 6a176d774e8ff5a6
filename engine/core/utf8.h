// UTF-8 text to code points, strictly: a stray continuation byte, a cut sequence, an overlong form, a
// surrogate or a value past U+10FFFF makes the whole text invalid.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The code points of valid UTF-8 text; none for invalid text.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

}  // namespace engine
