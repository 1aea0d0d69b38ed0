/*
 * Checks how SDL key presses become the program's key strings or window commands, and how typed
 * UTF-8 becomes keys in code page 437. Two tables hold the cases, and the tests bring each result
 * into the table's form before comparing. SDL reports a key press and the text it types
 * separately, so a press that types a character must give no key string of its own, or the
 * character would arrive twice. The remaining tests check the flag that settles this for chords
 * such as Alt+A, and which keys count as modifiers.
 */
#include "hosts/sdl/key_translation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ega {
namespace {

// Writes an extended key as "0," and its scan code, and a plain one as its code alone, so scan
// code 59 ("0,59") can't be mistaken for character 59 ("59").
std::string Show(const KeyString& key) {
  if (key.empty()) return "none";
  if (key.extended()) return "0," + std::to_string(key.scan());
  return std::to_string(key.code());
}

// No row expects "-", so a missing command can't match by accident. The switch has no default,
// which lets the compiler warn when a new command isn't handled.
std::string Show(WindowCommand command) {
  switch (command) {
    case WindowCommand::kToggleFullscreen:
      return "fullscreen";
    case WindowCommand::kScreenshot:
      return "screenshot";
    case WindowCommand::kNone:
      break;
  }
  return "-";
}

struct KeyCase {
  const char* name;
  SDL_Keycode key;
  Uint16 mod;
  const char* expected;  // a key string as Show prints it, or a window command
};

// F1 to F10 form runs of ten: plain from 59, Shift from 84, Ctrl from 94, Alt from 104.
// Ctrl+Alt+F2 must therefore give 105 and not 95, which shows that Alt wins. F11 and F12 lie
// outside these runs and have numbers of their own. Rows expecting "none" are keys whose character
// comes as text, or keys with no key string at all.
const KeyCase kKeyCases[] = {
    {"F1", SDLK_F1, KMOD_NONE, "0,59"},
    {"F10", SDLK_F10, KMOD_NONE, "0,68"},
    {"Shift+F1", SDLK_F1, KMOD_LSHIFT, "0,84"},
    {"Shift+F10", SDLK_F10, KMOD_RSHIFT, "0,93"},
    {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, "0,94"},
    {"Ctrl+F10", SDLK_F10, KMOD_RCTRL, "0,103"},
    {"Alt+F1", SDLK_F1, KMOD_LALT, "0,104"},
    {"Alt+F10", SDLK_F10, KMOD_RALT, "0,113"},
    {"Ctrl+Alt+F2: Alt wins", SDLK_F2, KMOD_LCTRL | KMOD_LALT, "0,105"},
    {"Ctrl+Shift+F2: Ctrl wins", SDLK_F2, KMOD_LCTRL | KMOD_LSHIFT, "0,95"},
    {"F11 is the window's", SDLK_F11, KMOD_NONE, "fullscreen"},
    {"Shift+F11", SDLK_F11, KMOD_LSHIFT, "0,135"},
    {"Alt+F11", SDLK_F11, KMOD_LALT, "0,139"},
    {"F12", SDLK_F12, KMOD_NONE, "0,134"},
    {"Ctrl+F12 is the window's", SDLK_F12, KMOD_LCTRL, "screenshot"},
    {"Alt+F12", SDLK_F12, KMOD_LALT, "0,140"},
    {"PrintScreen is the window's", SDLK_PRINTSCREEN, KMOD_NONE, "screenshot"},
    {"Alt+PrintScreen too", SDLK_PRINTSCREEN, KMOD_LALT, "screenshot"},
    {"Enter", SDLK_RETURN, KMOD_NONE, "13"},
    {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, "13"},
    {"Ctrl+Enter", SDLK_RETURN, KMOD_LCTRL, "10"},
    {"Alt+Enter is the window's", SDLK_RETURN, KMOD_LALT, "fullscreen"},
    {"Alt+keypad Enter too", SDLK_KP_ENTER, KMOD_RALT, "fullscreen"},
    {"Esc", SDLK_ESCAPE, KMOD_NONE, "27"},
    {"Backspace", SDLK_BACKSPACE, KMOD_NONE, "8"},
    {"Ctrl+Backspace", SDLK_BACKSPACE, KMOD_LCTRL, "127"},
    {"Tab", SDLK_TAB, KMOD_NONE, "9"},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, "0,15"},
    {"Up", SDLK_UP, KMOD_NONE, "0,72"},
    {"Down", SDLK_DOWN, KMOD_NONE, "0,80"},
    {"Left", SDLK_LEFT, KMOD_NONE, "0,75"},
    {"Right", SDLK_RIGHT, KMOD_NONE, "0,77"},
    {"Home", SDLK_HOME, KMOD_NONE, "0,71"},
    {"End", SDLK_END, KMOD_NONE, "0,79"},
    {"PgUp", SDLK_PAGEUP, KMOD_NONE, "0,73"},
    {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, "0,81"},
    {"Ins", SDLK_INSERT, KMOD_NONE, "0,82"},
    {"Del", SDLK_DELETE, KMOD_NONE, "0,83"},
    {"Shift+Right is Right", SDLK_RIGHT, KMOD_LSHIFT, "0,77"},
    {"Ctrl+Left is another key", SDLK_LEFT, KMOD_LCTRL, "0,115"},
    {"Alt+Up is another key", SDLK_UP, KMOD_LALT, "0,152"},
    {"Ctrl+Home", SDLK_HOME, KMOD_LCTRL, "0,119"},
    {"keypad 8 without Num Lock is Up", SDLK_KP_8, KMOD_NONE, "0,72"},
    {"keypad . without Num Lock is Del", SDLK_KP_PERIOD, KMOD_NONE, "0,83"},
    {"keypad 8 with Num Lock types text", SDLK_KP_8, KMOD_NUM, "none"},
    {"Ctrl+C is code 3", SDLK_c, KMOD_LCTRL, "3"},
    {"Ctrl+A", SDLK_a, KMOD_RCTRL, "1"},
    {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, "26"},
    {"a types text", SDLK_a, KMOD_NONE, "none"},
    {"space types text", SDLK_SPACE, KMOD_NONE, "none"},
    {"Alt+A is 0 and the letter's scan code", SDLK_a, KMOD_LALT, "0,30"},
    {"Alt+Q, the top letter row", SDLK_q, KMOD_RALT, "0,16"},
    {"Alt+M, the bottom letter row", SDLK_m, KMOD_LALT | KMOD_LSHIFT, "0,50"},
    {"Alt+1", SDLK_1, KMOD_LALT, "0,120"},
    {"Alt+0 comes after Alt+9", SDLK_0, KMOD_LALT, "0,129"},
    {"Ctrl+Alt+C: Alt wins", SDLK_c, KMOD_LCTRL | KMOD_LALT, "0,46"},
    {"1 types text", SDLK_1, KMOD_NONE, "none"},
    {"Ctrl+1 types text", SDLK_1, KMOD_LCTRL, "none"},
    {"AltGr+e composes text", SDLK_e, KMOD_MODE, "none"},
    {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, "none"},
    {"Caps Lock has no key string", SDLK_CAPSLOCK, KMOD_CAPS, "none"},
};

TEST(KeyTranslation, KeyPressesGiveTheAdaptersKeyStrings) {
  for (const KeyCase& c : kKeyCases) {
    // Zeroed, so the scancode field says nothing and the result has to come from the key and its
    // modifiers.
    SDL_Keysym keysym{};
    keysym.sym = c.key;
    keysym.mod = c.mod;
    const KeyMeaning meaning = TranslateKeyDown(keysym);
    // A row names either a command or a key string, and the command goes first when there is one.
    const std::string got = meaning.command != WindowCommand::kNone ? Show(meaning.command) : Show(meaning.key);
    EXPECT_EQ(got, c.expected) << c.name;
    // A chord the window handles must not also reach the program as a key.
    if (meaning.command != WindowCommand::kNone) {
      EXPECT_TRUE(meaning.key.empty()) << c.name << ": reaches the program";
    }
  }
}

struct TextCase {
  const char* name;
  const char* utf8;
  // The expected codes in typing order. An empty list means that all of the text is dropped.
  std::vector<int> codes;
};

// Two bytes can make one key: C3 A9 is é, code 130. Characters that can't be converted vanish
// without stopping the ones around them. The literals are split after some escapes because a hex
// escape would otherwise swallow a following letter such as b.
const TextCase kTextCases[] = {
    {"ASCII letters", "aZ", {97, 90}},
    {"space and punctuation", " ~!", {32, 126, 33}},
    {"accented letters to code page 437", "\xC3\xA9\xC3\xBC", {130, 129}},
    {"a fraction and a box corner", "\xC2\xBD\xE2\x94\x8C", {171, 218}},
    {"no code page 437 glyph: dropped", "a\xE2\x82\xAC" "b", {97, 98}},
    {"malformed UTF-8: dropped", "\xFF" "a\xC3", {97}},
    {"control characters: dropped", "\t\r", {}},
};

TEST(KeyTranslation, TypedTextGivesOneKeyPerCharacter) {
  for (const TextCase& c : kTextCases) {
    std::vector<int> codes;
    // Comparing whole lists afterwards checks the order and the number of keys as well as their
    // codes.
    for (const KeyString& key : TranslateText(c.utf8)) {
      EXPECT_FALSE(key.extended()) << c.name;
      codes.push_back(key.code());
    }
    EXPECT_EQ(codes, c.codes) << c.name;
  }
}

TEST(KeyTranslation, AChordWithItsOwnKeyStringIsNotTypedAsWell) {
  SDL_Keysym keysym{};
  keysym.sym = SDLK_a;
  keysym.mod = KMOD_LALT;
  // Alt+A already gives 0,30, so any text that comes with it has to be ignored.
  EXPECT_TRUE(TranslateKeyDown(keysym).replaces_text);
  keysym.mod = KMOD_NONE;
  EXPECT_FALSE(TranslateKeyDown(keysym).replaces_text);
  keysym.sym = SDLK_F1;
  // F1 has a key string too, but types no text that it would have to replace.
  EXPECT_FALSE(TranslateKeyDown(keysym).replaces_text);
}

TEST(KeyTranslation, ModifierKeysAreNotPressedForThemselves) {
  // Num Lock and the AltGr key, SDLK_MODE, count as modifiers as well as Shift, Ctrl and Alt.
  for (SDL_Keycode key : {SDLK_LSHIFT, SDLK_RCTRL, SDLK_LALT, SDLK_MODE, SDLK_NUMLOCKCLEAR}) {
    EXPECT_TRUE(IsModifierKey(key)) << key;
  }
  for (SDL_Keycode key : {SDLK_a, SDLK_ESCAPE, SDLK_F1, SDLK_SPACE}) EXPECT_FALSE(IsModifierKey(key)) << key;
}

}  // namespace
}  // namespace ega
