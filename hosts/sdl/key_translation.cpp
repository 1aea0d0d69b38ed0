#include "hosts/sdl/key_translation.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "console/cp437.h"

namespace ega {
namespace {

// A key string in a table: a one-character code, 0 and a scan code, or none.
struct Code {
  enum class Kind : std::uint8_t { kNone, kChar, kScan };
  Kind kind = Kind::kNone;
  std::uint8_t value = 0;

  KeyString ToKey() const {
    switch (kind) {
      case Kind::kChar:
        return KeyString::Char(value);
      case Kind::kScan:
        return KeyString::Extended(value);
      case Kind::kNone:
        break;
    }
    return {};
  }
};

constexpr Code C(std::uint8_t code) { return {Code::Kind::kChar, code}; }
constexpr Code S(std::uint8_t scan) { return {Code::Kind::kScan, scan}; }

// A key of the PC keyboard and what it gives alone and with each modifier,
// as the enhanced keyboard's BIOS reports them. When several modifiers are
// held, Alt wins over Ctrl, and Ctrl over Shift.
struct KeyRow {
  SDL_Keycode key;
  Code plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<KeyRow, 27> kKeyRows = {{
  //  key               plain    shift    ctrl     alt
    {SDLK_ESCAPE,      C(27),   C(27),   C(27),   S(1)},
    {SDLK_BACKSPACE,   C(8),    C(8),    C(127),  S(14)},
    {SDLK_TAB,         C(9),    S(15),   S(148),  S(165)},
    {SDLK_RETURN,      C(13),   C(13),   C(10),   S(28)},
    {SDLK_KP_ENTER,    C(13),   C(13),   C(10),   S(166)},
    {SDLK_F1,          S(59),   S(84),   S(94),   S(104)},
    {SDLK_F2,          S(60),   S(85),   S(95),   S(105)},
    {SDLK_F3,          S(61),   S(86),   S(96),   S(106)},
    {SDLK_F4,          S(62),   S(87),   S(97),   S(107)},
    {SDLK_F5,          S(63),   S(88),   S(98),   S(108)},
    {SDLK_F6,          S(64),   S(89),   S(99),   S(109)},
    {SDLK_F7,          S(65),   S(90),   S(100),  S(110)},
    {SDLK_F8,          S(66),   S(91),   S(101),  S(111)},
    {SDLK_F9,          S(67),   S(92),   S(102),  S(112)},
    {SDLK_F10,         S(68),   S(93),   S(103),  S(113)},
    {SDLK_F11,         S(133),  S(135),  S(137),  S(139)},
    {SDLK_F12,         S(134),  S(136),  S(138),  S(140)},
    {SDLK_HOME,        S(71),   S(71),   S(119),  S(151)},
    {SDLK_UP,          S(72),   S(72),   S(141),  S(152)},
    {SDLK_PAGEUP,      S(73),   S(73),   S(132),  S(153)},
    {SDLK_LEFT,        S(75),   S(75),   S(115),  S(155)},
    {SDLK_RIGHT,       S(77),   S(77),   S(116),  S(157)},
    {SDLK_END,         S(79),   S(79),   S(117),  S(159)},
    {SDLK_DOWN,        S(80),   S(80),   S(145),  S(160)},
    {SDLK_PAGEDOWN,    S(81),   S(81),   S(118),  S(161)},
    {SDLK_INSERT,      S(82),   S(82),   S(146),  S(162)},
    {SDLK_DELETE,      S(83),   S(83),   S(147),  S(163)},
}};
// clang-format on

// The keypad's cursor keys with Num Lock off; with it on, the keypad types
// digits, which arrive as text.
struct KeypadRow {
  SDL_Keycode keypad;
  SDL_Keycode cursor;
};

constexpr std::array<KeypadRow, 10> kKeypadRows = {{
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// Keys the window keeps, with the modifiers they need (none: held alone).
struct ReservedRow {
  SDL_Keycode key;
  Uint16 modifiers;
  WindowCommand command;
};

constexpr std::array<ReservedRow, 5> kReservedRows = {{
    {SDLK_RETURN, KMOD_ALT, WindowCommand::kToggleFullscreen},
    {SDLK_KP_ENTER, KMOD_ALT, WindowCommand::kToggleFullscreen},
    {SDLK_F11, 0, WindowCommand::kToggleFullscreen},
    {SDLK_PRINTSCREEN, 0, WindowCommand::kScreenshot},
    {SDLK_F12, KMOD_CTRL, WindowCommand::kScreenshot},
}};

constexpr Uint16 kShiftCtrlAlt = KMOD_SHIFT | KMOD_CTRL | KMOD_ALT;

// Which of Shift, Ctrl and Alt are held: one bit group per modifier, either
// side counting.
Uint16 HeldModifiers(Uint16 mod) {
  Uint16 held = 0;
  if (mod & KMOD_SHIFT) held |= KMOD_SHIFT;
  if (mod & KMOD_CTRL) held |= KMOD_CTRL;
  if (mod & KMOD_ALT) held |= KMOD_ALT;
  return held;
}

WindowCommand ReservedCommand(SDL_Keycode key, Uint16 held) {
  for (const ReservedRow& row : kReservedRows) {
    // PrintScreen is the window's whatever else is held.
    const bool modifiers_match = row.key == SDLK_PRINTSCREEN || held == row.modifiers;
    if (row.key == key && modifiers_match) return row.command;
  }
  return WindowCommand::kNone;
}

SDL_Keycode KeypadAsCursorKey(SDL_Keycode key, Uint16 mod) {
  if (mod & KMOD_NUM) return key;
  for (const KeypadRow& row : kKeypadRows) {
    if (row.keypad == key) return row.cursor;
  }
  return key;
}

KeyString TableKey(SDL_Keycode key, Uint16 held) {
  for (const KeyRow& row : kKeyRows) {
    if (row.key != key) continue;
    if (held & KMOD_ALT) return row.alt.ToKey();
    if (held & KMOD_CTRL) return row.ctrl.ToKey();
    if (held & KMOD_SHIFT) return row.shift.ToKey();
    return row.plain.ToKey();
  }
  return {};
}

// Ctrl with a letter gives the control codes 1 to 26, which text input does
// not deliver.
KeyString ControlLetter(SDL_Keycode key, Uint16 held) {
  if (held != KMOD_CTRL && held != (KMOD_CTRL | KMOD_SHIFT)) return {};
  if (key < SDLK_a || key > SDLK_z) return {};
  return KeyString::Char(static_cast<std::uint8_t>(key - SDLK_a + 1));
}

constexpr std::array<SDL_Keycode, 12> kModifierKeys = {
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL,    SDLK_LALT,         SDLK_RALT,
    SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,  SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK,
};

}  // namespace

KeyMeaning TranslateKeyDown(const SDL_Keysym& keysym) {
  const Uint16 held = HeldModifiers(keysym.mod);
  const WindowCommand command = ReservedCommand(keysym.sym, held);
  if (command != WindowCommand::kNone) return {command, {}};
  // AltGr composes characters, which arrive as text.
  if (keysym.mod & KMOD_MODE) return {};
  const SDL_Keycode key = KeypadAsCursorKey(keysym.sym, keysym.mod);
  const KeyString table_key = TableKey(key, held & kShiftCtrlAlt);
  if (!table_key.empty()) return {WindowCommand::kNone, table_key};
  return {WindowCommand::kNone, ControlLetter(key, held)};
}

std::vector<KeyString> TranslateText(std::string_view utf8) {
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

bool IsModifierKey(SDL_Keycode key) {
  return std::find(kModifierKeys.begin(), kModifierKeys.end(), key) != kModifierKeys.end();
}

}  // namespace ega
