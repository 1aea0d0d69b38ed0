// What a key pressed in the window means: a key of the PC keyboard for the
// program, a command of the window itself, or nothing. The window maps its
// own key identifiers onto the console's named keys; the console decides
// the key strings. Printable characters come from the window's text input,
// so that the user's keyboard layout decides them.
#pragma once

#include <SDL.h>

#include <string_view>
#include <vector>

#include "console/key_string.h"

namespace ega {

// Keys the window keeps for itself; they never reach the program.
enum class WindowCommand {
  kNone,
  kToggleFullscreen,  // Alt+Enter, F11
  kScreenshot,        // PrintScreen, Ctrl+F12
};

struct KeyMeaning {
  WindowCommand command = WindowCommand::kNone;
  // The key string for the program; empty for keys that type text (they
  // arrive as text input) and for keys the adapter's keyboard does not have.
  KeyString key;
  // The key string stands for the key's character, so the text input the
  // same press may bring is not typed as well (Alt+A).
  bool replaces_text = false;
};

KeyMeaning TranslateKeyDown(const SDL_Keysym& keysym);

// The key strings of text typed in the window.
std::vector<KeyString> TranslateText(std::string_view utf8);

// Shift, Ctrl, Alt, the lock keys and the like: keys that are never pressed
// for themselves.
bool IsModifierKey(SDL_Keycode key);

}  // namespace ega
