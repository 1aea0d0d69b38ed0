// What one poll of the keyboard returns, and the type-ahead buffer behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace ega {

// Empty (no key waiting), one character (an ordinary key's code), or
// character 0 followed by a scan code (function and cursor keys).
class KeyString {
 public:
  constexpr KeyString() = default;
  static constexpr KeyString Char(std::uint8_t code) { return KeyString(1, code, 0); }
  static constexpr KeyString Extended(std::uint8_t scan) { return KeyString(2, 0, scan); }

  constexpr bool empty() const { return length_ == 0; }
  constexpr std::size_t size() const { return length_; }
  constexpr bool extended() const { return length_ == 2; }
  // The first character: the key's code, or 0 for an extended key.
  constexpr std::uint8_t code() const { return first_; }
  // The second character of an extended key.
  constexpr std::uint8_t scan() const { return second_; }
  // The bytes as a string of one or two characters (or none).
  std::string bytes() const;

  bool operator==(const KeyString&) const = default;

 private:
  constexpr KeyString(std::uint8_t length, std::uint8_t first, std::uint8_t second)
      : length_(length), first_(first), second_(second) {}
  std::uint8_t length_ = 0;
  std::uint8_t first_ = 0;
  std::uint8_t second_ = 0;
};

// The key codes and scan codes the program tests.
namespace keys {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;

inline constexpr std::uint8_t kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t kScanF2 = 60;
inline constexpr std::uint8_t kScanF3 = 61;
inline constexpr std::uint8_t kScanHome = 71;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanLeft = 75;
inline constexpr std::uint8_t kScanRight = 77;
inline constexpr std::uint8_t kScanEnd = 79;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;
inline constexpr std::uint8_t kScanDel = 83;
inline constexpr std::uint8_t kScanShiftF1 = 84;  // Shift+F1..F10: 84..93
inline constexpr std::uint8_t kScanCtrlF1 = 94;   // Ctrl+F1..F10: 94..103
inline constexpr std::uint8_t kScanAltF1 = 104;   // Alt+F1..F10: 104..113
inline constexpr std::uint8_t kScanF11 = 133;
inline constexpr std::uint8_t kScanF12 = 134;

// Constant, so that no file that sees them runs code at start-up to make them.
inline constexpr KeyString kEscKey = KeyString::Char(kEsc);
inline constexpr KeyString kSpaceKey = KeyString::Char(kSpace);
}  // namespace keys

// The type-ahead buffer: keys pressed while the program is busy wait here
// and are returned by later polls, in order. Like a PC's, it is bounded;
// a key pressed when it is full is dropped.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the key was dropped because the buffer is full.
  bool Push(KeyString key);
  // The oldest key, or an empty key string.
  KeyString Pop();
  bool empty() const { return keys_.empty(); }
  std::size_t size() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

 private:
  std::deque<KeyString> keys_;
};

}  // namespace ega
