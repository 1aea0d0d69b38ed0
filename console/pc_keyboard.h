// The PC keyboard as its BIOS reports keys to a program: what each key that
// is not a character gives alone and with Shift, Ctrl or Alt; Ctrl and Alt
// with a letter or a digit; and typed characters in code page 437. A host
// only maps its own key identifiers onto these named keys and says which
// modifiers are held; every key string is decided here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/key_string.h"

namespace ega {

// The keys of the enhanced keyboard that give a key string of their own
// (the rest type characters). The keypad's cursor keys with Num Lock off
// are the cursor keys; its Enter is a key of its own.
enum class PcKey : std::uint8_t {
  kEsc, kBackspace, kTab, kEnter, kKeypadEnter,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kHome, kUp, kPgUp, kLeft, kRight, kEnd, kDown, kPgDn, kIns, kDel,
};

// Which of the modifiers are held, either side counting. When several are
// held, Alt wins over Ctrl and Ctrl over Shift, as on the PC.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The scan codes of the keys with modifiers, beside the plain ones in
// key_string.h.
namespace keys {
inline constexpr std::uint8_t kCtrlBackspace = 127;  // one character, as DEL
inline constexpr std::uint8_t kCtrlEnter = 10;       // one character, line feed
inline constexpr std::uint8_t kScanAltEsc = 1;
inline constexpr std::uint8_t kScanAltBackspace = 14;
inline constexpr std::uint8_t kScanShiftTab = 15;
inline constexpr std::uint8_t kScanAltEnter = 28;
inline constexpr std::uint8_t kScanCtrlTab = 148;
inline constexpr std::uint8_t kScanAltTab = 165;
inline constexpr std::uint8_t kScanAltKeypadEnter = 166;
inline constexpr std::uint8_t kScanShiftF11 = 135;  // F12 one more, for each modifier
inline constexpr std::uint8_t kScanCtrlF11 = 137;
inline constexpr std::uint8_t kScanAltF11 = 139;
inline constexpr std::uint8_t kScanCtrlLeft = 115;
inline constexpr std::uint8_t kScanCtrlRight = 116;
inline constexpr std::uint8_t kScanCtrlEnd = 117;
inline constexpr std::uint8_t kScanCtrlPgDn = 118;
inline constexpr std::uint8_t kScanCtrlHome = 119;
inline constexpr std::uint8_t kScanCtrlPgUp = 132;
inline constexpr std::uint8_t kScanCtrlUp = 141;
inline constexpr std::uint8_t kScanCtrlDown = 145;
inline constexpr std::uint8_t kScanCtrlIns = 146;
inline constexpr std::uint8_t kScanCtrlDel = 147;
// Alt with a cursor key: the plain key's scan code plus this.
inline constexpr std::uint8_t kAltCursorOffset = 80;
// Alt with the digits 1 to 9 and 0, in the order of the keyboard's top row.
inline constexpr std::uint8_t kScanAlt1 = 120;
}  // namespace keys

// The key string of `key` with `held`; an empty one for a key that the PC
// gives nothing for with those modifiers (there is none today).
KeyString PcKeyString(PcKey key, Modifiers held);

// A letter or digit key (`character` as the key is labelled, either case)
// pressed with Ctrl or Alt: Ctrl with a letter gives the control codes 1 to
// 26; Alt with a letter gives 0 and the letter's scan code (Alt+A is 0, 30),
// Alt with a digit 0 and 120 to 129 (Alt+1 is 0, 120; Alt+0 is 0, 129).
// Empty when the chord gives no key string of its own, so the key types its
// character as usual.
KeyString ChordKeyString(char character, Modifiers held);

// The key strings of typed text given as UTF-8: printable ASCII as itself,
// other characters as their code page 437 code. Control characters and
// characters the code page lacks are dropped, and so is a malformed byte.
std::vector<KeyString> TypedTextKeys(std::string_view utf8);

}  // namespace ega
