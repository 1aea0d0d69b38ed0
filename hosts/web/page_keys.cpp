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

// The keys the browser keeps. `key` is a named key (KeyboardEvent.key), or
// the lower-case letter or digit a chord is made with, or the character a
// key types (the zoom keys). A chord holds exactly the modifiers it names;
// Shift is matched as the table says.
struct Shortcut {
  enum class Chord { kNone, kCtrl, kAlt, kCtrlAlt };
  enum class Shift { kEither, kHeld, kNotHeld };
  std::string_view key;
  Chord chord;
  Shift shift;
  // Only while text is selected on the page.
  bool needs_selection = false;
};

using Chord = Shortcut::Chord;
using Shift = Shortcut::Shift;

constexpr Shortcut kBrowserShortcuts[] = {
    {"Tab", Chord::kNone, Shift::kEither},           // the focus to the page's controls and back
    {"F5", Chord::kNone, Shift::kEither},            // reload
    {"F5", Chord::kCtrl, Shift::kEither},            // reload, not from the cache
    {"F6", Chord::kNone, Shift::kEither},            // the address bar and the browser's panes
    {"F7", Chord::kNone, Shift::kEither},            // caret browsing
    {"F10", Chord::kNone, Shift::kEither},           // the browser's menu; with Shift, the context menu
    {"F11", Chord::kNone, Shift::kNotHeld},          // fullscreen; Shift+F11 is the program's
    {"F12", Chord::kNone, Shift::kEither},           // the developer tools
    {"c", Chord::kCtrl, Shift::kNotHeld, true},      // copy the selected text
    {"c", Chord::kCtrl, Shift::kHeld},               // inspect an element
    {"i", Chord::kCtrl, Shift::kHeld},               // the developer tools
    {"j", Chord::kCtrl, Shift::kEither},             // downloads; with Shift, the developer tools' console
    {"f", Chord::kCtrl, Shift::kEither},             // find
    {"p", Chord::kCtrl, Shift::kEither},             // print
    {"s", Chord::kCtrl, Shift::kEither},             // save the page
    {"r", Chord::kCtrl, Shift::kEither},             // reload
    {"d", Chord::kCtrl, Shift::kEither},             // bookmark the page
    {"h", Chord::kCtrl, Shift::kEither},             // history
    {"u", Chord::kCtrl, Shift::kEither},             // the page's source
    {"w", Chord::kCtrl, Shift::kEither},             // close the tab (with Shift: the window)
    {"t", Chord::kCtrl, Shift::kEither},             // new tab (with Shift: reopen a closed one)
    {"n", Chord::kCtrl, Shift::kEither},             // new window
    {"l", Chord::kCtrl, Shift::kEither},             // the address bar
    {"q", Chord::kCtrl, Shift::kEither},             // quit the browser
    {"Tab", Chord::kCtrl, Shift::kEither},           // the next or previous tab
    {"PageUp", Chord::kCtrl, Shift::kEither},        // the previous tab
    {"PageDown", Chord::kCtrl, Shift::kEither},      // the next tab
    {"0", Chord::kCtrl, Shift::kEither},             // zoom: as it was
    {"+", Chord::kCtrl, Shift::kEither},             // zoom in
    {"=", Chord::kCtrl, Shift::kEither},             // zoom in
    {"-", Chord::kCtrl, Shift::kEither},             // zoom out
    {"ArrowLeft", Chord::kAlt, Shift::kEither},      // back
    {"ArrowRight", Chord::kAlt, Shift::kEither},     // forward
    {"Home", Chord::kAlt, Shift::kEither},           // the home page
    {"d", Chord::kAlt, Shift::kEither},              // the address bar
    {"f", Chord::kAlt, Shift::kEither},              // the browser's menu
};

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

// The modifiers a chord is made with; AltGr only composes characters, on
// systems that report it with Ctrl and Alt too.
Chord ChordHeld(const BrowserModifiers& held) {
  if (held.alt_graph) return Chord::kNone;
  if (held.ctrl) return held.alt ? Chord::kCtrlAlt : Chord::kCtrl;
  return held.alt ? Chord::kAlt : Chord::kNone;
}

bool Matches(const Shortcut& shortcut, const BrowserKey& pressed, std::optional<char> chord) {
  const Chord held = ChordHeld(pressed.held);
  if (shortcut.chord != held) return false;
  if (shortcut.needs_selection && !pressed.text_selected) return false;
  if (shortcut.shift != Shift::kEither && (shortcut.shift == Shift::kHeld) != pressed.held.shift) return false;
  if (shortcut.key == pressed.key) return true;
  // A chord's letter or digit, on any layout.
  return held != Chord::kNone && chord && shortcut.key.size() == 1 && shortcut.key[0] == *chord;
}

bool BrowserKeeps(const BrowserKey& pressed, std::optional<char> chord) {
  if (pressed.held.meta) return true;
  for (const Shortcut& shortcut : kBrowserShortcuts) {
    if (Matches(shortcut, pressed, chord)) return true;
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
