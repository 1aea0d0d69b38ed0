// The page's key mapping, natively: browser key names onto the PC keyboard,
// the browser's own shortcuts left alone, AltGr, layouts without Latin
// letters, and typed characters in code page 437. The browser test
// (page_test.mjs) sends real key events through the same mapping.
#include "hosts/web/page_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "console/pc_keyboard.h"

namespace ega {
namespace {

// Checks how a browser key event becomes the key string a PC program would read, by comparing both
// as short texts. Show writes "none" for an empty string, "0," and the scan code for an extended
// key, and the character code otherwise. For named keys the expected text is worked out from the
// PC keyboard's own PcKeyString, unless a table says the browser keeps that key; the other tables
// spell out their results. An empty string is also the expected result for a shortcut that belongs
// to the browser, so "none" covers both those and keys without any meaning.
std::string Show(const KeyString& key) {
  if (key.empty()) return "none";
  if (key.extended()) return "0," + std::to_string(key.scan());
  return std::to_string(key.code());
}

constexpr BrowserModifiers kNone{};
constexpr BrowserModifiers kShift{.shift = true};
constexpr BrowserModifiers kCtrl{.ctrl = true};
constexpr BrowserModifiers kAlt{.alt = true};
constexpr BrowserModifiers kCtrlShift{.shift = true, .ctrl = true};
constexpr BrowserModifiers kMeta{.meta = true};
// AltGr as Windows reports it: with Ctrl and Alt.
constexpr BrowserModifiers kAltGraph{.ctrl = true, .alt = true, .alt_graph = true};

struct NamedCase {
  // What the key produces under the current layout. The code below names the key's place on the
  // keyboard.
  const char* key;
  // Needed besides the key name where two keys share it: "Enter" becomes kEnter or kKeypadEnter
  // depending on this.
  const char* code;
  PcKey pc_key;
};

// Every key the browser names that the PC keyboard has.
const NamedCase kNamedKeys[] = {
    {"Escape", "Escape", PcKey::kEsc},        {"Backspace", "Backspace", PcKey::kBackspace},
    {"Tab", "Tab", PcKey::kTab},              {"Enter", "Enter", PcKey::kEnter},
    {"Enter", "NumpadEnter", PcKey::kKeypadEnter},
    {"F1", "F1", PcKey::kF1},                 {"F2", "F2", PcKey::kF2},
    {"F3", "F3", PcKey::kF3},                 {"F4", "F4", PcKey::kF4},
    {"F5", "F5", PcKey::kF5},                 {"F6", "F6", PcKey::kF6},
    {"F7", "F7", PcKey::kF7},                 {"F8", "F8", PcKey::kF8},
    {"F9", "F9", PcKey::kF9},                 {"F10", "F10", PcKey::kF10},
    {"F12", "F12", PcKey::kF12},              {"Home", "Home", PcKey::kHome},
    {"ArrowUp", "ArrowUp", PcKey::kUp},       {"PageUp", "PageUp", PcKey::kPgUp},
    {"ArrowLeft", "ArrowLeft", PcKey::kLeft}, {"ArrowRight", "ArrowRight", PcKey::kRight},
    {"End", "End", PcKey::kEnd},              {"ArrowDown", "ArrowDown", PcKey::kDown},
    {"PageDown", "PageDown", PcKey::kPgDn},   {"Insert", "Insert", PcKey::kIns},
    {"Delete", "Delete", PcKey::kDel},
    // The keypad without Num Lock: the browser names the cursor key.
    {"ArrowUp", "Numpad8", PcKey::kUp},       {"Delete", "NumpadDecimal", PcKey::kDel},
};

// The named keys the browser keeps, alone and with Shift, Ctrl or Alt.
struct KeptNamedKey {
  const char* key;
  // In the order of the modifier sets 0 to 3 that the test counts through. True means the browser
  // keeps the key and the page must give nothing.
  bool alone, shift, ctrl, alt;
};

// A false entry is checked as well: Ctrl+F6 must give the PC keyboard's string, while F6 alone
// must give none.
const KeptNamedKey kKeptNamedKeys[] = {
    {"Tab", true, true, true, false},          // focus; Ctrl: the tabs
    {"F5", true, true, true, false},           // reload
    {"F6", true, true, false, false},          // the address bar, the panes
    {"F7", true, true, false, false},          // caret browsing
    {"F10", true, true, false, false},         // the menu, the context menu
    {"F11", true, false, false, false},        // fullscreen
    {"F12", true, true, false, false},         // the developer tools
    {"PageUp", false, false, true, false},     // the previous tab
    {"PageDown", false, false, true, false},   // the next tab
    {"ArrowLeft", false, false, false, true},  // back
    {"ArrowRight", false, false, false, true}, // forward
    {"Home", false, false, false, true},       // the home page
};

// Tells whether the browser keeps a named key under modifier set 0 to 3: none, Shift, Ctrl or Alt.
// Only the first row with the name counts, so a key needs a single row holding all four answers.
bool BrowserKeepsNamed(const char* key, int modifier_set) {
  for (const KeptNamedKey& kept : kKeptNamedKeys) {
    // Wrapped in a string_view because comparing two char pointers would compare addresses, not
    // the names.
    if (std::string_view(kept.key) == key) {
      // Lines the four flags up so that the set number picks one: "Tab" with set 3 reads alt,
      // which is false.
      return std::array{kept.alone, kept.shift, kept.ctrl, kept.alt}[static_cast<std::size_t>(modifier_set)];
    }
  }
  // A key without a row is left to the program under all four sets.
  return false;
}

TEST(BrowserKeyMapping, EveryNamedKeyGivesThePcKeyboardsStringAloneAndWithEachModifier) {
  // Must stay in step with browser_held below, entry by entry, since one index picks from both and
  // from the flags in BrowserKeepsNamed.
  const Modifiers pc_held[] = {{}, {.shift = true}, {.ctrl = true}, {.alt = true}};
  const BrowserModifiers browser_held[] = {kNone, kShift, kCtrl, kAlt};
  for (const NamedCase& named : kNamedKeys) {
    for (int m = 0; m < 4; ++m) {
      // For Tab with Shift the table says true, so "none" is expected. For Tab with Alt it says
      // false, so the expected text is whatever PcKeyString gives for kTab with alt held.
      const std::string expected =
          BrowserKeepsNamed(named.key, m) ? "none" : Show(PcKeyString(named.pc_key, pc_held[m]));
      EXPECT_EQ(Show(PageKeyString({named.key, named.code, browser_held[m]})), expected)
          << named.key << " " << named.code << " with modifier set " << m;
    }
  }
}

struct KeyCase {
  const char* name;
  // Key name, place on the keyboard and modifiers. Text counts as selected only in rows wrapped in
  // Selected.
  BrowserKey pressed;
  const char* expected;  // a key string as Show prints it
};

// Typed characters arrive as UTF-8 and come out as code page 437, so the two bytes of é give 130.
// Ctrl with a letter gives its place in the alphabet: A is 1, G is 7. The letter itself decides
// when it is Latin, so "a" on KeyQ still gives 1. Only when it is not Latin does the key's place
// decide, as in the Cyrillic rows. Alt gives an extended key with a scan code instead.
const KeyCase kKeyCases[] = {
    // Typed characters, in code page 437.
    {"a letter", {"a", "KeyA", kNone}, "97"},
    {"a capital", {"A", "KeyA", kShift}, "65"},
    {"space", {" ", "Space", kNone}, "32"},
    {"a digit", {"7", "Digit7", kNone}, "55"},
    {"the keypad's digit with Num Lock", {"7", "Numpad7", kNone}, "55"},
    {"punctuation", {"!", "Digit1", kShift}, "33"},
    {"é", {"\xC3\xA9", "Digit2", kNone}, "130"},
    {"ß", {"\xC3\x9F", "Minus", kNone}, "225"},
    {"a character code page 437 lacks (€)", {"\xE2\x82\xAC", "KeyE", kAltGraph}, "none"},
    // Ctrl and Alt chords.
    {"Ctrl+A", {"a", "KeyA", kCtrl}, "1"},
    {"Ctrl+C with nothing selected", {"c", "KeyC", kCtrl}, "3"},
    {"Ctrl+G", {"g", "KeyG", kCtrl}, "7"},
    {"Alt+X", {"x", "KeyX", kAlt}, "0,45"},
    {"Alt+1", {"1", "Digit1", kAlt}, "0,120"},
    {"Ctrl+A on a Cyrillic layout: the key's place", {"\xD1\x84", "KeyA", kCtrl}, "1"},
    {"Alt+G on a Cyrillic layout", {"\xD0\xBF", "KeyG", kAlt}, "0,34"},
    {"Ctrl+A where the layout's letter sits elsewhere (AZERTY)", {"a", "KeyQ", kCtrl}, "1"},
    {"Ctrl with a digit gives nothing", {"1", "Digit1", kCtrl}, "none"},
    {"Ctrl with other punctuation gives nothing", {",", "Comma", kCtrl}, "none"},
    {"Alt with punctuation gives nothing", {"-", "Minus", kAlt}, "none"},
    // AltGr composes characters, whatever else it reports.
    {"AltGr+Q types @", {"@", "KeyQ", kAltGraph}, "64"},
    {"AltGr+E types nothing code page 437 lacks", {"\xE2\x82\xAC", "KeyE", kAltGraph}, "none"},
    {"Shift+F11", {"F11", "F11", kShift}, "0,135"},
    {"Ctrl+F12", {"F12", "F12", kCtrl}, "0,138"},
    // Keys that give nothing.
    {"Shift alone", {"Shift", "ShiftLeft", kShift}, "none"},
    {"a dead key", {"Dead", "BracketLeft", kNone}, "none"},
    {"a key the browser cannot name", {"Unidentified", "", kNone}, "none"},
    {"PrintScreen", {"PrintScreen", "PrintScreen", kNone}, "none"},
    {"a cluster of characters", {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "", kNone}, "none"},
};

// Prints the case's name on failure, since the two strings alone would not tell which key was
// pressed.
TEST(BrowserKeyMapping, Cases) {
  for (const KeyCase& c : kKeyCases) EXPECT_EQ(Show(PageKeyString(c.pressed)), c.expected) << c.name;
}

// The browser's own shortcuts for the page: the page must leave them alone.
BrowserKey Selected(BrowserKey pressed) {
  // Changes its own copy, so a row can wrap a braced key directly.
  pressed.text_selected = true;
  return pressed;
}

// A selection matters for Ctrl+C: with one the browser copies and the page gives none, without one
// the program gets 3, as in kKeyCases. Ctrl+A gives 1 even with a selection. The Cyrillic rows
// show that a shortcut is also recognised by the key's place. The AltGr rows carry ctrl and alt
// too, so alt_graph has to outweigh the shortcut rules, or L and F would be lost to the browser
// instead of giving 108 and 102.
const KeyCase kBrowserShortcuts[] = {
    {"Ctrl+C copies selected text", Selected({"c", "KeyC", kCtrl}), "none"},
    {"Ctrl+C on a Cyrillic layout, with a selection", Selected({"\xD1\x81", "KeyC", kCtrl}), "none"},
    {"Ctrl+Shift+C inspects", {"C", "KeyC", kCtrlShift}, "none"},
    {"Ctrl+Shift+C inspects, with a selection too", Selected({"C", "KeyC", kCtrlShift}), "none"},
    {"Ctrl+F finds", {"f", "KeyF", kCtrl}, "none"},
    {"Ctrl+P prints", {"p", "KeyP", kCtrl}, "none"},
    {"Ctrl+S saves", {"s", "KeyS", kCtrl}, "none"},
    {"Ctrl+R reloads", {"r", "KeyR", kCtrl}, "none"},
    {"Ctrl+Shift+R reloads from the network", {"R", "KeyR", kCtrlShift}, "none"},
    {"Ctrl+F5 reloads from the network", {"F5", "F5", kCtrl}, "none"},
    {"Ctrl+D bookmarks", {"d", "KeyD", kCtrl}, "none"},
    {"Ctrl+H, the history", {"h", "KeyH", kCtrl}, "none"},
    {"Ctrl+J, the downloads", {"j", "KeyJ", kCtrl}, "none"},
    {"Ctrl+U, the page's source", {"u", "KeyU", kCtrl}, "none"},
    {"Ctrl+W closes the tab", {"w", "KeyW", kCtrl}, "none"},
    {"Ctrl+Shift+W closes the window", {"W", "KeyW", kCtrlShift}, "none"},
    {"Ctrl+T opens a tab", {"t", "KeyT", kCtrl}, "none"},
    {"Ctrl+Shift+T reopens one", {"T", "KeyT", kCtrlShift}, "none"},
    {"Ctrl+N opens a window", {"n", "KeyN", kCtrl}, "none"},
    {"Ctrl+L, the address bar", {"l", "KeyL", kCtrl}, "none"},
    {"Ctrl+L on a Cyrillic layout", {"\xD0\xB4", "KeyL", kCtrl}, "none"},
    {"Ctrl+Q quits", {"q", "KeyQ", kCtrl}, "none"},
    {"Ctrl+Shift+I, the developer tools", {"I", "KeyI", kCtrlShift}, "none"},
    {"Ctrl+Shift+J, their console", {"J", "KeyJ", kCtrlShift}, "none"},
    {"Ctrl+0, zoom as it was", {"0", "Digit0", kCtrl}, "none"},
    {"Ctrl++ zooms in", {"+", "Equal", kCtrlShift}, "none"},
    {"Ctrl+= zooms in", {"=", "Equal", kCtrl}, "none"},
    {"Ctrl+- zooms out", {"-", "Minus", kCtrl}, "none"},
    {"Ctrl+- on the keypad", {"-", "NumpadSubtract", kCtrl}, "none"},
    {"Alt+D, the address bar", {"d", "KeyD", kAlt}, "none"},
    {"Alt+F, the browser's menu", {"f", "KeyF", kAlt}, "none"},
    {"Alt+F on a Cyrillic layout", {"\xD0\xB0", "KeyF", kAlt}, "none"},
    {"Cmd or the system key with anything", {"a", "KeyA", kMeta}, "none"},
    {"... even with a function key", {"F1", "F1", kMeta}, "none"},
    // Chords the browser does not keep stay the program's.
    {"Ctrl+I is the program's tab code", {"i", "KeyI", kCtrl}, "9"},
    {"Ctrl+M is the program's Enter code", {"m", "KeyM", kCtrl}, "13"},
    {"Ctrl+A, even with a selection", Selected({"a", "KeyA", kCtrl}), "1"},
    {"Alt+W is the program's", {"w", "KeyW", kAlt}, "0,17"},
    {"AltGr+L types a character", {"l", "KeyL", kAltGraph}, "108"},
    {"AltGr+F types a character", {"f", "KeyF", kAltGraph}, "102"},
};

// The rows at the end of the table expect real key strings, so this also fails if the mapping
// gives too many chords away to the browser.
TEST(BrowserKeyMapping, TheBrowsersOwnShortcutsAreLeftToIt) {
  for (const KeyCase& c : kBrowserShortcuts) EXPECT_EQ(Show(PageKeyString(c.pressed)), c.expected) << c.name;
}

}  // namespace
}  // namespace ega
