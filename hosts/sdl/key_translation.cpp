/*
 * Turns a key press into either a command for the window or a key string for the program, by
 * looking it up in small constant tables. TranslateKeyDown asks the tables in a fixed order:
 * window commands first, then the named keys, with keypad keys mapped to cursor keys beforehand,
 * and last letters and digits as chords. A press that none of them claims gives an empty meaning,
 * and its character, if it has one, comes in through TranslateText instead. Nothing is kept
 * between calls.
 */
#include "hosts/sdl/key_translation.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/pc_keyboard.h"

namespace ega {
namespace {

struct KeyRow {
  SDL_Keycode key;
  PcKey pc_key;
};

constexpr std::array<KeyRow, 27> kKeyRows = {{
    {SDLK_ESCAPE, PcKey::kEsc},       {SDLK_BACKSPACE, PcKey::kBackspace}, {SDLK_TAB, PcKey::kTab},
    {SDLK_RETURN, PcKey::kEnter},     {SDLK_KP_ENTER, PcKey::kKeypadEnter}, {SDLK_F1, PcKey::kF1},
    {SDLK_F2, PcKey::kF2},            {SDLK_F3, PcKey::kF3},               {SDLK_F4, PcKey::kF4},
    {SDLK_F5, PcKey::kF5},            {SDLK_F6, PcKey::kF6},               {SDLK_F7, PcKey::kF7},
    {SDLK_F8, PcKey::kF8},            {SDLK_F9, PcKey::kF9},               {SDLK_F10, PcKey::kF10},
    {SDLK_F11, PcKey::kF11},          {SDLK_F12, PcKey::kF12},             {SDLK_HOME, PcKey::kHome},
    {SDLK_UP, PcKey::kUp},            {SDLK_PAGEUP, PcKey::kPgUp},         {SDLK_LEFT, PcKey::kLeft},
    {SDLK_RIGHT, PcKey::kRight},      {SDLK_END, PcKey::kEnd},             {SDLK_DOWN, PcKey::kDown},
    {SDLK_PAGEDOWN, PcKey::kPgDn},    {SDLK_INSERT, PcKey::kIns},          {SDLK_DELETE, PcKey::kDel},
}};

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

// Modifiers are compared for equality, so F12 alone, or F11 with Shift, still reaches the program
// through kKeyRows.
constexpr std::array<ReservedRow, 5> kReservedRows = {{
    {SDLK_RETURN, KMOD_ALT, WindowCommand::kToggleFullscreen},
    {SDLK_KP_ENTER, KMOD_ALT, WindowCommand::kToggleFullscreen},
    {SDLK_F11, 0, WindowCommand::kToggleFullscreen},
    {SDLK_PRINTSCREEN, 0, WindowCommand::kScreenshot},
    {SDLK_F12, KMOD_CTRL, WindowCommand::kScreenshot},
}};

// Which of Shift, Ctrl and Alt are held: one bit group per modifier, either
// side counting.
Uint16 HeldModifiers(Uint16 mod) {
  // Either side sets the whole group: left Alt alone (0x0100) becomes KMOD_ALT (0x0300), which
  // ReservedCommand can then compare with ==. Lock keys are dropped, so F11 still matches 0 with
  // Caps Lock on.
  Uint16 held = 0;
  if (mod & KMOD_SHIFT) held |= KMOD_SHIFT;
  if (mod & KMOD_CTRL) held |= KMOD_CTRL;
  if (mod & KMOD_ALT) held |= KMOD_ALT;
  return held;
}

Modifiers PcModifiers(Uint16 held) {
  return {.shift = (held & KMOD_SHIFT) != 0, .ctrl = (held & KMOD_CTRL) != 0, .alt = (held & KMOD_ALT) != 0};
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
  // With Num Lock on, SDLK_KP_7 stays as it is and matches neither kKeyRows nor the letter and
  // digit ranges, so the press gives no key string and only its text counts. With it off, it
  // becomes SDLK_HOME and then PcKey::kHome.
  if (mod & KMOD_NUM) return key;
  for (const KeypadRow& row : kKeypadRows) {
    if (row.keypad == key) return row.cursor;
  }
  return key;
}

std::optional<PcKey> PcKeyOf(SDL_Keycode key) {
  for (const KeyRow& row : kKeyRows) {
    if (row.key == key) return row.pc_key;
  }
  return std::nullopt;
}

// The letters and digits of the main keyboard, as their keys are labelled.
std::optional<char> LetterOrDigit(SDL_Keycode key) {
  // SDL's codes for these keys are their ASCII values, so the cast gives the character itself, in
  // lower case even with Shift held.
  if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9)) return static_cast<char>(key);
  return std::nullopt;
}

constexpr std::array<SDL_Keycode, 12> kModifierKeys = {
    SDLK_LSHIFT, SDLK_RSHIFT, SDLK_LCTRL, SDLK_RCTRL,    SDLK_LALT,         SDLK_RALT,
    SDLK_LGUI,   SDLK_RGUI,   SDLK_MODE,  SDLK_CAPSLOCK, SDLK_NUMLOCKCLEAR, SDLK_SCROLLLOCK,
};

}  // namespace

KeyMeaning TranslateKeyDown(const SDL_Keysym& keysym) {
  const Uint16 held = HeldModifiers(keysym.mod);
  // Reserved keys come before everything else because some of them, such as Enter and F11, are in
  // kKeyRows too and would otherwise go to the program.
  const WindowCommand command = ReservedCommand(keysym.sym, held);
  if (command != WindowCommand::kNone) return {.command = command, .key = {}};
  // AltGr composes characters, which arrive as text.
  if (keysym.mod & KMOD_MODE) return {};
  const SDL_Keycode key = KeypadAsCursorKey(keysym.sym, keysym.mod);
  if (const std::optional<PcKey> pc_key = PcKeyOf(key)) {
    return {.command = WindowCommand::kNone, .key = PcKeyString(*pc_key, PcModifiers(held))};
  }
  if (const std::optional<char> character = LetterOrDigit(key)) {
    const KeyString chord = ChordKeyString(*character, PcModifiers(held));
    // An empty chord leaves replaces_text false, so the text input of the same press is still
    // typed; a chord with a key string suppresses it, or the press would count twice.
    return {.command = WindowCommand::kNone, .key = chord, .replaces_text = !chord.empty()};
  }
  return {};
}

std::vector<KeyString> TranslateText(std::string_view utf8) { return TypedTextKeys(utf8); }

bool IsModifierKey(SDL_Keycode key) {
  return std::find(kModifierKeys.begin(), kModifierKeys.end(), key) != kModifierKeys.end();
}

}  // namespace ega
