// What a key pressed on the page means to the program. The browser names a
// key by what it types or does (`KeyboardEvent.key`: "a", "é", "F1",
// "ArrowUp") and by where it sits (`KeyboardEvent.code`: "KeyA",
// "NumpadEnter"); the page maps those names onto the console's PC keyboard,
// which decides every key string. Keys that the browser keeps (moving the
// focus, finding, printing, reloading, zooming, its tabs, menus and address
// bar, fullscreen, the developer tools) give nothing, so that the page
// leaves them to the browser; every other key of the PC keyboard is the
// program's, whether it acts on it or beeps.
#pragma once

#include <string_view>

#include "console/key_string.h"

namespace ega {

// The modifiers of a key event, as `KeyboardEvent` reports them.
struct BrowserModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  // AltGr composes characters (on some systems it also reports Ctrl and Alt).
  bool alt_graph = false;
  // The system's own modifier (Cmd, the Windows key): always the browser's.
  bool meta = false;
};

struct BrowserKey {
  std::string_view key;   // KeyboardEvent.key
  std::string_view code;  // KeyboardEvent.code
  BrowserModifiers held;
  // Text is selected on the page, so that Ctrl+C copies it.
  bool text_selected = false;
};

// The key string `pressed` gives the program; empty for keys the program
// never sees: modifiers alone, keys the PC keyboard lacks, characters code
// page 437 lacks, and the browser's own shortcuts.
KeyString PageKeyString(const BrowserKey& pressed);

}  // namespace ega
