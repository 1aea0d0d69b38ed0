/*
 * Lets the user edit one line of text in place, with key handling kept apart from drawing. The
 * loop at the end polls a key, has it applied to a LineEdit, and gets back an EditResponse saying
 * what to redraw, which tone to sound and whether to stop. The key handlers change only the
 * LineEdit, so they run without a screen. The loop works on its own copy of the caller's text and
 * hands it back after Enter.
 */
#include "toolkit/line_editor.h"

#include <array>
#include <string>

#include "console/console.h"
#include "toolkit/wait_for_key.h"

namespace ega {
namespace {

constexpr Tone kInvalidKeyTone{50, 3};
constexpr Tone kFieldFullTone{800, 1};

// The visible cursor covers these scan lines of the cell while editing.
constexpr int kCursorStartLine = 10;
constexpr int kCursorStopLine = 11;

constexpr std::uint8_t kFirstTypable = 32;
constexpr std::uint8_t kLastTypable = 126;

int Length(const LineEdit& edit) { return static_cast<int>(edit.text.size()); }
std::size_t PointIndex(const LineEdit& edit) { return static_cast<std::size_t>(edit.point); }

// `redraw`, then the field-full check.
EditResponse CheckedResponse(const LineEdit& edit, EditRedraw redraw) {
  // A limit of 0 or less never counts as full, so such a field refuses characters without a tone.
  const bool full = edit.max_length >= 1 && Length(edit) >= edit.max_length;
  return {redraw, full ? EditTone::kFieldFull : EditTone::kNone, false};
}

EditResponse Insert(LineEdit& edit, char typed) {
  // The test is >= because the text given to edit may already exceed the limit; it is kept whole
  // and merely cannot grow.
  if (Length(edit) >= edit.max_length) return CheckedResponse(edit, EditRedraw::kNone);
  edit.text.insert(PointIndex(edit), 1, typed);
  ++edit.point;
  // The full check is skipped here, so the character that fills the field is itself silent.
  return {EditRedraw::kText, EditTone::kNone, false};
}

EditResponse EraseLeft(LineEdit& edit) {
  // At point 0 the index below would wrap round, as it is unsigned.
  if (edit.point == 0) return CheckedResponse(edit, EditRedraw::kNone);
  edit.text.erase(PointIndex(edit) - 1, 1);
  --edit.point;
  // The check sees the shortened text: with a limit of 3, going from 5 characters to 4 still
  // sounds, from 3 to 2 does not.
  return CheckedResponse(edit, EditRedraw::kTextAndBlank);
}

EditResponse EraseRight(LineEdit& edit) {
  if (edit.point >= Length(edit)) return CheckedResponse(edit, EditRedraw::kNone);
  edit.text.erase(PointIndex(edit), 1);
  return CheckedResponse(edit, EditRedraw::kTextAndBlank);
}

EditResponse MoveLeft(LineEdit& edit) {
  if (edit.point == 0) return CheckedResponse(edit, EditRedraw::kNone);
  --edit.point;
  return {EditRedraw::kCursor, EditTone::kNone, false};
}

EditResponse MoveRight(LineEdit& edit) {
  if (edit.point >= Length(edit)) return CheckedResponse(edit, EditRedraw::kNone);
  ++edit.point;
  return {EditRedraw::kCursor, EditTone::kNone, false};
}

EditResponse MoveHome(LineEdit& edit) {
  edit.point = 0;
  return CheckedResponse(edit, EditRedraw::kCursor);
}

EditResponse MoveEnd(LineEdit& edit) {
  edit.point = Length(edit);
  return CheckedResponse(edit, EditRedraw::kCursor);
}

EditResponse Finish(LineEdit&) { return {EditRedraw::kNone, EditTone::kNone, true}; }

struct KeyAction {
  std::uint8_t code;  // the character of a one-character key, or the scan code of an extended one
  EditResponse (*apply)(LineEdit&);
};

constexpr std::array<KeyAction, 2> kControlKeys = {{
    {keys::kBackspace, &EraseLeft},
    {keys::kEnter, &Finish},
}};

constexpr std::array<KeyAction, 5> kExtendedKeys = {{
    {keys::kScanLeft, &MoveLeft},
    {keys::kScanRight, &MoveRight},
    {keys::kScanHome, &MoveHome},
    {keys::kScanEnd, &MoveEnd},
    {keys::kScanDel, &EraseRight},
}};

template <std::size_t N>
EditResponse Dispatch(const std::array<KeyAction, N>& actions, std::uint8_t code, LineEdit& edit) {
  for (const KeyAction& action : actions) {
    if (action.code == code) return action.apply(edit);
  }
  return {EditRedraw::kNone, EditTone::kInvalidKey, false};
}

// Where the character with index `index` of the text stands.
struct FieldPlace {
  int row;
  int column;  // of the text's first character
  int ColumnOf(int index) const { return column + index; }
};

void PlaceCursor(const FieldPlace& field, const LineEdit& edit) { Locate(field.row, field.ColumnOf(edit.point)); }

void PrintLine(const FieldPlace& field, const LineEdit& edit, bool trailingBlank) {
  Locate(field.row, field.column);
  // Going from "abc" to "ab" prints "ab" and a blank, which wipes the old c. The print ends with a
  // line end, so the cursor must be placed again afterwards.
  PrintText(trailingBlank ? edit.text + ' ' : edit.text);
  PlaceCursor(field, edit);
}

void Show(const FieldPlace& field, const LineEdit& edit, EditRedraw redraw) {
  switch (redraw) {
    case EditRedraw::kNone:
      return;
    case EditRedraw::kCursor:
      PlaceCursor(field, edit);
      return;
    case EditRedraw::kText:
    case EditRedraw::kTextAndBlank:
      PrintLine(field, edit, redraw == EditRedraw::kTextAndBlank);
      return;
  }
}

void SoundFor(EditTone tone) {
  if (tone == EditTone::kInvalidKey) Sound(kInvalidKeyTone.frequency_hz, kInvalidKeyTone.ticks);
  if (tone == EditTone::kFieldFull) Sound(kFieldFullTone.frequency_hz, kFieldFullTone.ticks);
}

}  // namespace

EditResponse HandleEditKey(LineEdit& edit, const KeyString& key) {
  // Extended keys are split off first, since scan codes share their numbers with characters and
  // would otherwise be typed as text.
  if (key.extended()) return Dispatch(kExtendedKeys, key.scan(), edit);
  const std::uint8_t code = key.code();
  if (code >= kFirstTypable && code <= kLastTypable) return Insert(edit, static_cast<char>(code));
  return Dispatch(kControlKeys, code, edit);
}

void EditLine(Cp437String& text, std::string_view prompt, int row, int col, int maxLength, const ColorPair& colors) {
  LineEdit edit{text, static_cast<int>(text.size()), maxLength};
  // Each character takes one cell: a 6-character prompt at column 10 puts the field at 16, and
  // point 2 puts the cursor at 18.
  const FieldPlace field{row, col + static_cast<int>(prompt.size())};

  SetColors(colors.foreground, colors.background);
  Locate(row, col, 1, kCursorStartLine, kCursorStopLine);
  PrintText(prompt, Ending::kNone);
  // A text given to edit is shown from the start, with the cursor after it.
  if (!edit.text.empty()) Show(field, edit, EditRedraw::kText);

  for (;;) {
    const EditResponse response = HandleEditKey(edit, PollUntilKey());
    if (response.finished) break;
    // The screen is updated before the tone, from the state the key left behind.
    Show(field, edit, response.redraw);
    SoundFor(response.tone);
  }
  Locate(field.row, field.column, 0);
  text = std::move(edit.text);
}

}  // namespace ega
