// Code page 437, the PC's character set, and its meeting points with
// Unicode: the font loader, dumps, and host keyboards that type Unicode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ega {

// The Unicode character of a code's glyph. The control range 1 to 31 and 127
// map to the symbols the PC shows for them (2 is U+263B, 24 is U+2191);
// 0 and 255 are blanks (U+0000 and U+00A0).
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is `ch`, if code page 437 has one.
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// Decodes one character of strict UTF-8 from the front of `text` and
// removes it. Nothing, with `text` untouched, for a sequence that is not
// UTF-8: a stray or missing continuation byte, a longer form than the
// character needs, a surrogate half or a code point past U+10FFFF.
std::optional<char32_t> NextUtf8Character(std::string_view& text);

// UTF-8 for display outside the program (dumps, messages).
std::string Cp437ToUtf8(std::string_view text);

}  // namespace ega
