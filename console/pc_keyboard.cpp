#include "console/pc_keyboard.h"

#include <array>
#include <optional>

#include "console/cp437.h"

namespace ega {
namespace {

// A key string in a table: a one-character code or 0 and a scan code.
struct Code {
  bool scan = false;
  std::uint8_t value = 0;
  KeyString ToKey() const { return scan ? KeyString::Extended(value) : KeyString::Char(value); }
};

constexpr Code C(std::uint8_t code) { return {false, code}; }
constexpr Code S(std::uint8_t scan) { return {true, scan}; }

struct KeyRow {
  Code plain, shift, ctrl, alt;
};

// Alt with a cursor key is the plain key moved up by a fixed offset.
constexpr KeyRow CursorRow(std::uint8_t plain_scan, std::uint8_t ctrl_scan) {
  return {S(plain_scan), S(plain_scan), S(ctrl_scan), S(static_cast<std::uint8_t>(plain_scan + keys::kAltCursorOffset))};
}

// The function keys F1 to F10 have a run of ten scan codes per modifier.
constexpr KeyRow FunctionRow(int index) {
  const auto scan = [index](std::uint8_t first) { return S(static_cast<std::uint8_t>(first + index)); };
  return {scan(keys::kScanF1), scan(keys::kScanShiftF1), scan(keys::kScanCtrlF1), scan(keys::kScanAltF1)};
}

// F11 and F12 are later additions with codes of their own, F12 one above F11.
constexpr KeyRow LateFunctionRow(int index) {
  const auto scan = [index](std::uint8_t first) { return S(static_cast<std::uint8_t>(first + index)); };
  return {scan(keys::kScanF11), scan(keys::kScanShiftF11), scan(keys::kScanCtrlF11), scan(keys::kScanAltF11)};
}

using namespace keys;

// Indexed by PcKey.
// clang-format off
constexpr std::array<KeyRow, 27> kKeyRows = {{
    //  plain             shift               ctrl                  alt
    {C(kEsc),          C(kEsc),            C(kEsc),              S(kScanAltEsc)},
    {C(kBackspace),    C(kBackspace),      C(kCtrlBackspace),    S(kScanAltBackspace)},
    {C(kTab),          S(kScanShiftTab),   S(kScanCtrlTab),      S(kScanAltTab)},
    {C(kEnter),        C(kEnter),          C(kCtrlEnter),        S(kScanAltEnter)},
    {C(kEnter),        C(kEnter),          C(kCtrlEnter),        S(kScanAltKeypadEnter)},
    FunctionRow(0), FunctionRow(1), FunctionRow(2), FunctionRow(3), FunctionRow(4),
    FunctionRow(5), FunctionRow(6), FunctionRow(7), FunctionRow(8), FunctionRow(9),
    LateFunctionRow(0), LateFunctionRow(1),
    CursorRow(kScanHome,  kScanCtrlHome),
    CursorRow(kScanUp,    kScanCtrlUp),
    CursorRow(kScanPgUp,  kScanCtrlPgUp),
    CursorRow(kScanLeft,  kScanCtrlLeft),
    CursorRow(kScanRight, kScanCtrlRight),
    CursorRow(kScanEnd,   kScanCtrlEnd),
    CursorRow(kScanDown,  kScanCtrlDown),
    CursorRow(kScanPgDn,  kScanCtrlPgDn),
    CursorRow(kScanIns,   kScanCtrlIns),
    CursorRow(kScanDel,   kScanCtrlDel),
}};
// clang-format on

static_assert(kKeyRows.size() == static_cast<std::size_t>(PcKey::kDel) + 1);

// The letter keys' scan codes run along the keyboard's three letter rows.
struct LetterRow {
  std::string_view letters;
  std::uint8_t first_scan;
};

constexpr std::array<LetterRow, 3> kLetterRows = {{
    {"qwertyuiop", 16},
    {"asdfghjkl", 30},
    {"zxcvbnm", 44},
}};

std::optional<std::uint8_t> LetterScan(char lower) {
  for (const LetterRow& row : kLetterRows) {
    if (const std::size_t at = row.letters.find(lower); at != std::string_view::npos) {
      return static_cast<std::uint8_t>(row.first_scan + at);
    }
  }
  return std::nullopt;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

KeyString PcKeyString(PcKey key, Modifiers held) {
  const KeyRow& row = kKeyRows[static_cast<std::size_t>(key)];
  if (held.alt) return row.alt.ToKey();
  if (held.ctrl) return row.ctrl.ToKey();
  if (held.shift) return row.shift.ToKey();
  return row.plain.ToKey();
}

KeyString ChordKeyString(char character, Modifiers held) {
  const char lower = Lower(character);
  if (held.alt) {
    if (const std::optional<std::uint8_t> scan = LetterScan(lower)) return KeyString::Extended(*scan);
    if (lower >= '1' && lower <= '9') return KeyString::Extended(static_cast<std::uint8_t>(keys::kScanAlt1 + (lower - '1')));
    if (lower == '0') return KeyString::Extended(static_cast<std::uint8_t>(keys::kScanAlt1 + 9));
    return {};
  }
  if (held.ctrl && lower >= 'a' && lower <= 'z') return KeyString::Char(static_cast<std::uint8_t>(lower - 'a' + 1));
  return {};
}

std::vector<KeyString> TypedTextKeys(std::string_view utf8) {
  std::vector<KeyString> keys;
  while (!utf8.empty()) {
    const std::optional<char32_t> ch = NextUtf8Character(utf8);
    if (!ch) utf8.remove_prefix(1);  // a malformed byte is skipped
    if (!ch || *ch < 32 || *ch == 127) continue;
    const std::optional<std::uint8_t> code = *ch < 127 ? static_cast<std::uint8_t>(*ch) : UnicodeToCp437(*ch);
    if (code) keys.push_back(KeyString::Char(*code));
  }
  return keys;
}

}  // namespace ega
