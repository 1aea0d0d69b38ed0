// The one-line text editor: a prompt, then a field in which the user types,
// inserts and deletes characters and moves the cursor, until Enter.
//
// The editing itself is a small state machine, LineEdit plus HandleEditKey,
// which knows nothing of the screen; EditLine polls the keys, feeds them to
// it and shows what each one asks for through the console's statements.
#pragma once

#include <string_view>

#include "console/key_string.h"
#include "console/types.h"
#include "toolkit/color_pair.h"

namespace ega {

// The line being edited.
struct LineEdit {
  // The text as edited so far, in code page 437; only codes 32 to 126 are typed into it.
  Cp437String text;
  // The insertion point: how many characters stand left of the cursor, 0 to text.size().
  int point = 0;
  // The most characters `text` may hold; 0 or less accepts none.
  int max_length = 0;
};

// What the field must show after a key.
enum class EditRedraw {
  kNone,          // nothing moved
  kCursor,        // the cursor moved to `point`
  kText,          // the text grew: print it again, then place the cursor
  kTextAndBlank,  // the text shrank: print it and one blank over the character it no longer covers
};

enum class EditTone {
  kNone,
  kInvalidKey,  // a key the editor does not handle
  kFieldFull,   // the field is full (after a refused character, Backspace, Home, End, Del or a blocked move)
};

struct EditResponse {
  EditRedraw redraw = EditRedraw::kNone;
  EditTone tone = EditTone::kNone;
  bool finished = false;  // Enter: the edit is over
};

// Applies one key string to `edit`. Printable keys insert at the point;
// Backspace and Del remove left and right of it; Left, Right, Home and End
// move it; Enter finishes; everything else is refused with the invalid-key
// tone. A refused character, Backspace, Del, Home, End and a Left or Right
// that cannot move are followed by the field-full check: the field-full tone
// when the text holds `max_length` characters or more and `max_length` is at
// least 1.
EditResponse HandleEditKey(LineEdit& edit, const KeyString& key);

// Prints `prompt` at (`row`, `col`) in `colors` and edits `text` in the
// field right after it, with the cursor visible, until Enter. There is no
// way to cancel. Afterwards `text` holds the line, the current colours are
// `colors`, and the cursor is hidden at the start of the field; prompt and
// text stay on the screen.
void EditLine(Cp437String& text, std::string_view prompt, int row, int col, int maxLength, const ColorPair& colors);

}  // namespace ega
