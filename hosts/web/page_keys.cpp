#include "hosts/web/page_keys.h"

#include <array>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "console/pc_keyboard.h"

namespace ega {
namespace {

struct NamedKey {
  std::string_view name;  // KeyboardEvent.key
  PcKey pc_key;
};

// The keypad's cursor keys with Num Lock off arrive under the names of the
// cursor keys; with it on, the keypad types digits.
constexpr std::array<NamedKey, 26> kNamedKeys = {{
    {"Escape", PcKey::kEsc},   {"Backspace", PcKey::kBackspace}, {"Tab", PcKey::kTab},
    {"Enter", PcKey::kEnter},  {"F1", PcKey::kF1},               {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},        {"F4", PcKey::kF4},               {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},        {"F7", PcKey::kF7},               {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},        {"F10", PcKey::kF10},             {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},      {"Home", PcKey::kHome},           {"ArrowUp", PcKey::kUp},
    {"PageUp", PcKey::kPgUp},  {"ArrowLeft", PcKey::kLeft},      {"ArrowRight", PcKey::kRight},
    {"End", PcKey::kEnd},      {"ArrowDown", PcKey::kDown},      {"PageDown", PcKey::kPgDn},
    {"Insert", PcKey::kIns},   {"Delete", PcKey::kDel},
}};

// The browser's own shortcuts for the page, which it keeps: tabs and
// windows, the address bar, fullscreen, the developer tools. `key` is a
// named key or a lower-case letter.
struct Shortcut {
  std::string_view key;
  bool ctrl;
  enum class Shift { kEither, kHeld, kNotHeld } shift;
};

constexpr std::array<Shortcut, 11> kBrowserShortcuts = {{
    {"w", true, Shortcut::Shift::kEither},       // close the tab (with Shift: the window)
    {"t", true, Shortcut::Shift::kEither},       // new tab (with Shift: reopen a closed one)
    {"n", true, Shortcut::Shift::kEither},       // new window
    {"l", true, Shortcut::Shift::kEither},       // the address bar
    {"q", true, Shortcut::Shift::kEither},       // quit the browser
    {"i", true, Shortcut::Shift::kHeld},         // the developer tools
    {"j", true, Shortcut::Shift::kHeld},         // the developer tools' console
    {"Tab", true, Shortcut::Shift::kEither},     // the next or previous tab
    {"PageUp", true, Shortcut::Shift::kEither},  // the previous tab
    {"PageDown", true, Shortcut::Shift::kEither},
    {"F11", false, Shortcut::Shift::kNotHeld},   // fullscreen; Shift+F11 is the program's
}};

std::optional<PcKey> NamedPcKey(std::string_view name) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) return named.pc_key;
  }
  return std::nullopt;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsAsciiLetterOrDigit(char c) {
  const char lower = LowerAscii(c);
  return (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9');
}

// The letter or digit a Ctrl or Alt chord is made with, in lower case: the
// one the key types in the user's layout, or, on a layout whose letters are
// not Latin, the one its place on the keyboard has ("KeyA", "Digit1").
std::optional<char> ChordCharacter(const BrowserKey& pressed) {
  if (pressed.key.size() == 1 && IsAsciiLetterOrDigit(pressed.key[0])) return LowerAscii(pressed.key[0]);
  const std::string_view code = pressed.code;
  if (code.size() == 4 && code.substr(0, 3) == "Key" && IsAsciiLetterOrDigit(code[3])) return LowerAscii(code[3]);
  if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9') return code[5];
  return std::nullopt;
}

bool BrowserKeeps(const BrowserKey& pressed, std::optional<char> chord) {
  if (pressed.held.meta) return true;
  if (pressed.held.alt && !pressed.held.alt_graph) return false;
  const bool ctrl = pressed.held.ctrl && !pressed.held.alt_graph;
  for (const Shortcut& shortcut : kBrowserShortcuts) {
    const bool names_it = shortcut.key == pressed.key ||
                          (chord && shortcut.key.size() == 1 && shortcut.key[0] == *chord && ctrl);
    const bool shift_matches = shortcut.shift == Shortcut::Shift::kEither ||
                               (shortcut.shift == Shortcut::Shift::kHeld) == pressed.held.shift;
    if (names_it && shortcut.ctrl == ctrl && shift_matches) return true;
  }
  return false;
}

// One character of text, as the key types it; nothing for a key name
// ("Shift", "Dead") or a cluster of several characters.
std::optional<char32_t> TypedCharacter(std::string_view key) {
  const std::optional<char32_t> character = NextUtf8Character(key);
  if (!character || !key.empty()) return std::nullopt;
  return character;
}

}  // namespace

KeyString PageKeyString(const BrowserKey& pressed) {
  const std::optional<char> chord = ChordCharacter(pressed);
  if (BrowserKeeps(pressed, chord)) return {};
  // AltGr only composes characters; Shift still counts.
  const Modifiers held = pressed.held.alt_graph
                             ? Modifiers{.shift = pressed.held.shift}
                             : Modifiers{.shift = pressed.held.shift, .ctrl = pressed.held.ctrl, .alt = pressed.held.alt};
  if (const std::optional<PcKey> named = NamedPcKey(pressed.key)) {
    const PcKey key = *named == PcKey::kEnter && pressed.code == "NumpadEnter" ? PcKey::kKeypadEnter : *named;
    return PcKeyString(key, held);
  }
  if (held.ctrl || held.alt) return chord ? ChordKeyString(*chord, held) : KeyString{};
  if (!TypedCharacter(pressed.key)) return {};
  const std::vector<KeyString> typed = TypedTextKeys(pressed.key);
  return typed.empty() ? KeyString{} : typed.front();
}

}  // namespace ega
