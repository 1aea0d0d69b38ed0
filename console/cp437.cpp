/*
 * Translates single characters between code page 437 and Unicode, and reads and writes UTF-8. The
 * forward lookup indexes two constant tables, and the reverse lookup searches through the forward
 * one, so editing a table entry changes both directions. Outgoing text goes through the forward
 * lookup, then the encoder. The decoder doesn't consult the tables, so it can yield a character
 * that has no code here.
 */
#include "console/cp437.h"

#include <array>

namespace ega {
namespace {

// Codes 0-31 and 128-255; 32-127 are ASCII except 127.
constexpr std::array<char16_t, 32> kLow = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Three bytes are the longest form needed, because the table entries are 16-bit. For example,
// 0x263B becomes E2 98 BB.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHigh[code - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  for (int code = 0; code < 256; ++code) {
    if (code >= 32 && code < 127) continue;
    // Code 0 stands for a blank, so U+0000 gets no code instead of matching it.
    if (code == 0) continue;
    if (Cp437ToUnicode(static_cast<std::uint8_t>(code)) == ch) return static_cast<std::uint8_t>(code);
  }
  return std::nullopt;
}

std::optional<char32_t> NextUtf8Character(std::string_view& text) {
  // The smallest character that needs a sequence of 1, 2, 3 or 4 bytes.
  constexpr char32_t kShortestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  constexpr char32_t kLastCharacter = 0x10FFFF;
  if (text.empty()) return std::nullopt;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  // The lead byte's high bits give the length; 0 marks a stray continuation byte or a lead of F8
  // and above.
  const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || length > text.size()) return std::nullopt;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for lengths 2 to 4. Length 1 bypasses
  // it, since 0x3F would drop bit 6 of an ASCII letter.
  char32_t ch = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = ch >= 0xD800 && ch <= 0xDFFF;
  // C0 80 decodes to 0, below the 0x80 that two bytes require, so it is refused. The prefix is
  // removed only after this last check, which leaves `text` whole on failure.
  if (ch < kShortestOfLength[length] || ch > kLastCharacter || surrogate) return std::nullopt;
  text.remove_prefix(length);
  return ch;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Where char is signed, codes from 128 up are negative; the cast restores the table index.
    char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    AppendUtf8(out, ch == 0 ? U' ' : ch);
  }
  return out;
}

}  // namespace ega
