// The screen toolkit on a fresh console: what each routine leaves in the
// cells, the colours it leaves set, the cursor, and the editor's tones.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/cell_picture.h"
#include "tests/test_support.h"
#include "toolkit/toolkit.h"

namespace ega::testing {
namespace {

// Checks the screen toolkit by running each routine on a fresh console and comparing the result
// with an expected picture. The drawing cases mostly cover the screen with dots, call the routine,
// paint the same cells onto a picture that starts as dots, and expect an empty list of
// differences, so a stray cell fails as surely as a wrong one. The routines take no console
// argument, so the fixture has to exist before the first toolkit call. Colours and cursor left
// behind are checked too, because later printing depends on them. The editing and waiting cases
// hand the fixture a script of keys, and probes look at the screen in mid-edit.
constexpr AttributeByte kDotColors = Colors(7, 0);

// The colours the cases draw in, and the attribute bytes they leave.
constexpr ColorPair kBoxColors{Attribute{14}, Attribute{1}};
// Frame and text differ in foreground, so a routine that mixed them up would show: the frame is
// expected as 12 on 2 and the text as 11 on 2.
constexpr TitleBoxColors kTitleColors{.frame = Attribute{12}, .text = Attribute{11}, .background = Attribute{2}};
// Five different values, so that each part of the button can be told from the others. The label
// has no entry of its own: it is expected in the cap's colour over the background, 1 on 7.
constexpr KeyButtonColors kButtonColors{.background = Attribute{7},
                                        .cap = Attribute{1},
                                        .shadow = Attribute{8},
                                        .key = Attribute{14},
                                        .separator = Attribute{15}};
constexpr ColorPair kEditorColors{Attribute{15}, Attribute{1}};

// Takes ints so that box-drawing codes above 127 can be listed in braces without a narrowing
// error, and mixed with literals such as '.'.
std::string Codes(std::initializer_list<int> codes) {
  std::string text;
  for (int code : codes) text.push_back(static_cast<char>(code));
  return text;
}

// Covers the screen with dots, so that every cell a routine touches shows.
void FillWithDots() {
  // These colours must agree with kDotColors, and they stay set afterwards. Cases that expect a
  // routine to change nothing rely on finding 7 on 0.
  SetColors(Attribute{7}, Attribute{0});
  for (int row = 1; row <= 25; ++row) {
    Locate(row, 1);
    // Eighty characters fill the row exactly. Each row gets its own Locate, so nothing depends on
    // where the cursor goes after column 80.
    PrintText(std::string(80, '.'), Ending::kNone);
  }
}

// The expected counterpart of FillWithDots. Each call gives a new picture, which a case then
// changes for itself.
CellPicture Dots() { return CellPicture(kDotColors).Fill(1, 1, 25, 80, '.', kDotColors); }

// Looks at the colours set for the next printing, not at those of cells already on the screen.
void ExpectColors(const Console& console, int foreground, int background) {
  EXPECT_EQ(console.colors.foreground, Attribute{foreground});
  EXPECT_EQ(console.colors.background, Attribute{background});
}

void ExpectCursor(const Console& console, int row, int column) {
  EXPECT_EQ(console.screen.cursor_row(), row);
  EXPECT_EQ(console.screen.cursor_column(), column);
}

// ---- Frame styles ---------------------------------------------------------

struct StyleCase {
  FrameStyle style;
  // Pieces of a box four columns wide. The side is a single code, used for both the left and the
  // right edge.
  std::string box_top, box_side, box_bottom;
  // Pieces of the title box around "Hi": two characters and two sides also make four columns.
  std::string title_top, title_side, title_bottom;
};

// The test walks this table, so a style without a row here is not checked.
const std::vector<StyleCase> kStyles = {
    {FrameStyle::kDouble, Codes({201, 205, 205, 187}), Codes({186}), Codes({200, 205, 205, 188}),
     Codes({201, 205, 205, 187}), Codes({186}), Codes({200, 205, 205, 188})},
    {FrameStyle::kSingle, Codes({218, 196, 196, 191}), Codes({179}), Codes({192, 196, 196, 217}),
     Codes({218, 196, 196, 191}), Codes({179}), Codes({192, 196, 196, 217})},
    {FrameStyle::kDoubleSides, Codes({214, 196, 196, 183}), Codes({186}), Codes({211, 196, 196, 189}),
     Codes({214, 196, 196, 183}), Codes({186}), Codes({211, 196, 196, 189})},
    {FrameStyle::kSingleSides, Codes({213, 205, 205, 184}), Codes({179}), Codes({212, 205, 205, 190}),
     Codes({213, 205, 205, 184}), Codes({179}), Codes({212, 205, 205, 190})},
    // Solid: full blocks throughout a box, half blocks along a title box's edges.
    {FrameStyle::kSolid, Codes({219, 219, 219, 219}), Codes({219}), Codes({219, 219, 219, 219}),
     Codes({219, 223, 223, 219}), Codes({219}), Codes({219, 220, 220, 219})},
};

TEST(FrameStyles, DrawBoxAndDrawTitleBoxDrawEachStyle) {
  for (const StyleCase& style : kStyles) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(style.style)));
    // A new console for each style, so that nothing from the previous one can hide a missing
    // piece.
    ConsoleFixture fixture;
    FillWithDots();
    // This box takes rows 2 to 5 and the title box rows 10 to 12. They don't overlap, so one
    // picture can check both.
    DrawBox(2, 3, 3, 4, kBoxColors, style.style, BoxInside::kBlanked);
    // Drawn second, so the colours and the cursor checked at the end are the ones this call
    // leaves.
    DrawTitleBox(10, 5, kTitleColors, "Hi", style.style);

    const AttributeByte box = Colors(14, 1);
    const AttributeByte frame = Colors(12, 2);
    CellPicture want = Dots();
    // The top edge is on row 2 and the bottom edge on row 2 + 3 = 5.
    want.Text(2, 3, style.box_top, box).Text(5, 3, style.box_bottom, box);
    // The two blanks in columns 4 and 5 are the blanked inside. They must carry the box's colours,
    // where the dots had 7 on 0.
    for (int row : {3, 4}) want.Text(row, 3, style.box_side, box).Text(row, 4, "  ", box).Text(row, 6, style.box_side, box);
    want.Text(10, 5, style.title_top, frame)
        .Text(11, 5, style.title_side, frame)
        .Text(11, 6, "Hi", Colors(11, 2))
        .Text(11, 8, style.title_side, frame)
        .Text(12, 5, style.title_bottom, frame);
    EXPECT_EQ(want.Differences(fixture.console()), "");
    // The text was printed in 11, but the frame's 12 is what remains set.
    ExpectColors(fixture.console(), 12, 2);
    // The bottom edge is on row 12, and the line end after it puts the cursor at the start of row
    // 13.
    ExpectCursor(fixture.console(), 13, 1);
  }
}

TEST(FrameStyles, UnknownStyleDrawsNothingButDrawBoxStillSetsItsColors) {
  for (int number : {0, 6, -1}) {
    SCOPED_TRACE("style " + std::to_string(number));
    const auto style = static_cast<FrameStyle>(number);
    ConsoleFixture fixture;
    FillWithDots();
    // Has to come before DrawBox: it must leave 7 on 0 set, which could no longer be seen once
    // DrawBox has set 14 on 1.
    DrawTitleBox(10, 5, kTitleColors, "Hi", style);
    ExpectColors(fixture.console(), 7, 0);
    DrawBox(2, 3, 3, 4, kBoxColors, style, BoxInside::kBlanked);
    ExpectColors(fixture.console(), 14, 1);
    // One comparison serves both calls, since neither may have touched a cell.
    EXPECT_EQ(Dots().Differences(fixture.console()), "");
  }
}

// ---- DrawBox geometry -------------------------------------------------------

struct BoxCase {
  const char* name;
  // Height and width count differently. The bottom edge is on row + height, the right edge on col
  // + width - 1: at row 5 and column 10, height 3 ends on row 8 and width 5 on column 14.
  int row, col, height, width;
  FrameStyle style;
  BoxInside inside;
  std::vector<std::pair<int, std::string>> rows;  // row, text from `col`; '.' marks an untouched cell
  int cursor_row;  // after the last piece's line end
};

// The cursor rows show that the sides are drawn after the bottom edge. With height 3 at row 5, the
// last side is on row 7, so the cursor ends on row 8, the bottom edge's own row. With heights 0
// and 1 there are no sides, the bottom edge comes last, and the cursor ends one row below it, on 6
// and 7.
const std::vector<BoxCase> kBoxes = {
    // The bottom edge lands on the top edge.
    {"height 0", 5, 10, 0, 5, FrameStyle::kDouble, BoxInside::kBlanked, {{5, Codes({200, 205, 205, 205, 188})}}, 6},
    // Two adjacent edges, no sides, nothing blanked.
    {"height 1", 5, 10, 1, 5, FrameStyle::kSingle, BoxInside::kBlanked,
     {{5, Codes({218, 196, 196, 196, 191})}, {6, Codes({192, 196, 196, 196, 217})}}, 7},
    // Corners and sides only; the blanking prints empty runs.
    {"width 2", 5, 10, 3, 2, FrameStyle::kDouble, BoxInside::kBlanked,
     {{5, Codes({201, 187})}, {6, Codes({186, 186})}, {7, Codes({186, 186})}, {8, Codes({200, 188})}}, 8},
    // The inside keeps what was there.
    {"inside kept", 5, 10, 3, 5, FrameStyle::kSingle, BoxInside::kKept,
     {{5, Codes({218, 196, 196, 196, 191})}, {6, Codes({179, '.', '.', '.', 179})}, {7, Codes({179, '.', '.', '.', 179})},
      {8, Codes({192, 196, 196, 196, 217})}},
     8},
    // The last column: each line end after it advances one row, never two.
    {"right side in column 80", 5, 76, 3, 5, FrameStyle::kDouble, BoxInside::kBlanked,
     {{5, Codes({201, 205, 205, 205, 187})}, {6, Codes({186, ' ', ' ', ' ', 186})}, {7, Codes({186, ' ', ' ', ' ', 186})},
      {8, Codes({200, 205, 205, 205, 188})}},
     8},
    // A bottom edge on row 23 reaching column 80 scrolls nothing.
    {"bottom right on row 23", 20, 71, 3, 10, FrameStyle::kSolid, BoxInside::kBlanked,
     {{20, std::string(10, '\xDB')}, {21, Codes({219}) + std::string(8, ' ') + Codes({219})},
      {22, Codes({219}) + std::string(8, ' ') + Codes({219})}, {23, std::string(10, '\xDB')}},
     23},
};

TEST(DrawBox, Geometry) {
  for (const BoxCase& box : kBoxes) {
    SCOPED_TRACE(box.name);
    ConsoleFixture fixture;
    FillWithDots();
    DrawBox(box.row, box.col, box.height, box.width, {Attribute{15}, Attribute{1}}, box.style, box.inside);
    CellPicture want = Dots();
    for (const auto& [row, text] : box.rows) {
      for (std::size_t i = 0; i < text.size(); ++i) {
        // Goes cell by cell so that a '.' can be skipped, which leaves the expected dot in its old
        // colours. For "inside kept", columns 11 to 13 of row 6 must still be 7 on 0 while the
        // sides beside them are 15 on 1.
        if (text[i] != '.') want.Text(row, box.col + static_cast<int>(i), text.substr(i, 1), Colors(15, 1));
      }
    }
    EXPECT_EQ(want.Differences(fixture.console()), "");
    ExpectColors(fixture.console(), 15, 1);
    ExpectCursor(fixture.console(), box.cursor_row, 1);
  }
}

// Covers visibility and shape, not position. The first half starts with the hidden cursor of a
// fresh console, the second with a visible one.
TEST(DrawBox, LeavesTheCursorAsItWas) {
  ConsoleFixture fixture;
  const ColorPair colors{Attribute{15}, Attribute{1}};
  DrawBox(2, 2, 4, 10, colors, FrameStyle::kDouble, BoxInside::kBlanked);
  EXPECT_FALSE(fixture.console().screen.cursor_visible());
  // The third argument makes the cursor visible and the last two give its shape, as the checks
  // below read back.
  Locate(1, 1, 1, 10, 11);
  DrawBox(2, 2, 4, 10, colors, FrameStyle::kDouble, BoxInside::kBlanked);
  EXPECT_TRUE(fixture.console().screen.cursor_visible());
  EXPECT_EQ(fixture.console().screen.cursor_shape(), (CursorShape{10, 11}));
}

// ---- DrawTitleBox -----------------------------------------------------------

TEST(DrawTitleBox, EmptyTextGivesAFrameTwoColumnsWide) {
  ConsoleFixture fixture;
  FillWithDots();
  // With no text the two sides stand next to each other, in columns 10 and 11.
  DrawTitleBox(5, 10, kTitleColors, "", FrameStyle::kDouble);
  const AttributeByte frame = Colors(12, 2);
  CellPicture want = Dots();
  want.Text(5, 10, Codes({201, 187}), frame).Text(6, 10, Codes({186, 186}), frame).Text(7, 10, Codes({200, 188}), frame);
  EXPECT_EQ(want.Differences(fixture.console()), "");
  ExpectColors(fixture.console(), 12, 2);
}

// ---- FillBlock --------------------------------------------------------------

TEST(FillBlock, PaintsBlocksInTheForegroundOverTheCurrentBackground) {
  ConsoleFixture fixture;
  FillWithDots();
  // FillBlock is given a foreground only, so this background of 1 is the one its blocks must show.
  SetColors(Attribute{7}, Attribute{1});
  // Rows 3 to 4, starting in column 5, colour 12, three columns wide: columns 5 to 7.
  FillBlock(3, 4, 5, Attribute{12}, 3);
  // A full row in colour 0. In the text mode the cells must still hold the solid block 219, not a
  // blank.
  FillBlock(8, 8, 1, Attribute{0}, 80);
  CellPicture want = Dots();
  want.Fill(3, 5, 4, 7, 219, Colors(12, 1)).Fill(8, 1, 8, 80, 219, Colors(0, 1));
  EXPECT_EQ(want.Differences(fixture.console()), "");
  // Foreground 0 comes from the second call. The background was never changed.
  ExpectColors(fixture.console(), 0, 1);
  ExpectCursor(fixture.console(), 9, 1);
}

TEST(FillBlock, LastRowAboveFirstRowDrawsNothingAndKeepsTheColors) {
  ConsoleFixture fixture;
  FillWithDots();
  SetColors(Attribute{7}, Attribute{1});
  // The last row, 4, is above the first, 5. Colour 12 must not be set either, so the 7 from before
  // remains.
  FillBlock(5, 4, 1, Attribute{12}, 10);
  EXPECT_EQ(Dots().Differences(fixture.console()), "");
  ExpectColors(fixture.console(), 7, 1);
}

TEST(FillBlock, AttributeZeroErasesToTheBackgroundInTheGraphicsMode) {
  ConsoleFixture fixture;
  SetScreenMode(9);
  SetColors(Attribute{12});
  Locate(2, 5);
  PrintText("AB");
  // Covers the two cells that hold "AB" in row 2, columns 5 and 6.
  FillBlock(2, 2, 5, Attribute{0}, 2);
  const PixelPlane& plane = fixture.console().plane;
  int lit = 0;
  for (int y = 14; y < 28; ++y) {
    for (int x = 32; x < 48; ++x) lit += plane.at(x, y) != Attribute{0};
  }
  EXPECT_EQ(lit, 0);
}

// ---- DrawKeyButton ----------------------------------------------------------

struct ButtonCase {
  const char* name;
  std::string key, separator, label;
  // Equals 12 plus the lengths of key and separator: "F1" gives 14, and "F1" with "-" gives 15.
  int closing_bar;  // column of the cap's closing bar
};

TEST(DrawKeyButton, Layout) {
  const std::vector<ButtonCase> cases = {
      {"two-letter key", "F1", "", "   Go", 14},
      {"three-letter key", "ESC", "", "  Quit", 15},
      {"with a separator", "F1", "-", "Go", 15},
      {"without a label", "F2", "", "", 14},
      {"without a key name", "", "", "Go", 12},
  };
  for (const ButtonCase& button : cases) {
    SCOPED_TRACE(button.name);
    ConsoleFixture fixture;
    FillWithDots();
    DrawKeyButton(5, 10, kButtonColors, button.key, button.separator, button.label);
    // The shadow's half block takes column 10 and the opening bar column 11, so the key begins in
    // column 12. A separator follows directly after it.
    const int key_end = 12 + static_cast<int>(button.key.size());
    CellPicture want = Dots();
    // The bars are expected in 9, the bright form of the cap's 1. The shadow on the row below runs
    // from column 10 to one short of the closing bar, so it lies one column left of the cap: for
    // "F1", columns 10 to 13 under a cap in 11 to 14.
    want.Text(5, 10, Codes({220}), Colors(8, 7))
        .Text(5, 11, Codes({179}), Colors(9, 1))
        .Text(5, 12, button.key, Colors(14, 1))
        .Text(5, key_end, button.separator, Colors(15, 1))
        .Text(5, button.closing_bar, Codes({179}), Colors(9, 1))
        .Text(5, button.closing_bar + 1, button.label, Colors(1, 7))
        .Fill(6, 10, 6, button.closing_bar - 1, 223, Colors(8, 7));
    EXPECT_EQ(want.Differences(fixture.console()), "");
    // The shadow's colours stay set, not those of the label.
    ExpectColors(fixture.console(), 8, 7);
    ExpectCursor(fixture.console(), 7, 1);
  }
}

// ---- EditLine ---------------------------------------------------------------

// The field of these cases: prompt "Name: " at row 5, column 3, so the text
// starts in column 9.
constexpr int kRow = 5;
// Column 3 plus the six characters of "Name: ". It has to change along with the prompt or the
// column passed to EditLine.
constexpr int kField = 9;

// Expected for a key the editor does not accept, such as Esc, Tab or F1.
const Tone kInvalid{50, 3};
// Expected when the field is full and a key is refused or blocked, and also for Home and End in a
// full field.
const Tone kFull{800, 1};

struct EditCase {
  const char* name;
  // Each script ends with Enter, because that is the key that ends the edit.
  const char* script;
  int max_length;
  std::string result;
  std::string field;  // the cells from column 9 afterwards
  std::vector<Tone> tones;
};

// In a full field Home and End sound even when they move the cursor, while Left and Right sound
// only when blocked. So with "abc" and a limit of 3, Home, End, Right and Del give four tones, but
// Left then Right gives none. A limit of 0 is an exception: typing and Home are both silent there.
const std::vector<EditCase> kEdits = {
    {"insert in the middle", "text \"abc\"\nkey Left x2\ntext \"X\"\nkey Enter", 10, "aXbc", "aXbc ", {}},
    // The trailing blank wipes the character the shorter text no longer covers.
    {"backspace", "text \"abc\"\nkey Left x2\ntext \"X\"\nkey Left\nkey Backspace\nkey Enter", 10, "Xbc", "Xbc  ", {}},
    {"del", "text \"abc\"\nkey Left x2\ntext \"X\"\nkey Left\nkey Backspace\nkey Del\nkey Enter", 10, "bc", "bc   ", {}},
    {"backspace at the start, del at the end", "text \"ab\"\nkey Del\nkey Home\nkey Backspace\nkey Enter", 10, "ab",
     "ab ", {}},
    {"home and end", "text \"bc\"\nkey Home\ntext \"a\"\nkey End\ntext \"d\"\nkey Enter", 10, "abcd", "abcd", {}},
    // The last character goes in silently; the next is refused.
    {"full field", "text \"abcd\"\nkey Enter", 3, "abc", "abc ", {kFull}},
    {"full field: home, end, blocked right and del sound", "text \"abc\"\nkey Home\nkey End\nkey Right\nkey Del\nkey Enter",
     3, "abc", "abc", {kFull, kFull, kFull, kFull}},
    {"full field: a move that moves is silent", "text \"abc\"\nkey Left\nkey Right\nkey Enter", 3, "abc", "abc", {}},
    {"full field: backspace twice is silent", "text \"abc\"\nkey Backspace x2\nkey Enter", 3, "a", "a  ", {}},
    {"blocked left in a full field", "text \"abc\"\nkey Home\nkey Left\nkey Enter", 3, "abc", "abc", {kFull, kFull}},
    {"escape is refused and does not end the edit", "key Esc\ntext \"a\"\nkey Enter", 10, "a", "a", {kInvalid}},
    {"enter on an empty field", "key Enter", 10, "", " ", {}},
    {"codes of 127 and more are refused", "code 127\ncode 128\ncode 255\nkey Tab\nkey Enter", 10, "", " ",
     {kInvalid, kInvalid, kInvalid, kInvalid}},
    {"other extended keys are refused", "key F1\nkey Up\nkey Ins\nkey PgDn\nkey Enter", 10, "", " ",
     {kInvalid, kInvalid, kInvalid, kInvalid}},
    {"no room at all, and no field-full tone", "text \"a\"\nkey Home\nkey Enter", 0, "", " ", {}},
};

TEST(EditLine, KeySequences) {
  for (const EditCase& edit : kEdits) {
    SCOPED_TRACE(edit.name);
    ConsoleFixture fixture(edit.script);
    Cp437String text;
    EditLine(text, "Name: ", kRow, 3, edit.max_length, kEditorColors);
    EXPECT_EQ(text, edit.result);
    EXPECT_EQ(RowText(fixture.console(), kRow, 3, 8), "Name: ");
    // The range is as long as the expected string: "aXbc " has five characters, so columns 9 to 13
    // are read, including the blank after the text.
    EXPECT_EQ(RowText(fixture.console(), kRow, kField, kField + static_cast<int>(edit.field.size()) - 1), edit.field);
    // Compares the whole list, so an extra tone, a missing one or a wrong order fails.
    EXPECT_EQ(fixture.host().tones(), edit.tones);
    ExpectColors(fixture.console(), 15, 1);
    // After Enter the cursor is back at the start of the field, wherever the insertion point was.
    ExpectCursor(fixture.console(), kRow, kField);
    EXPECT_FALSE(fixture.console().screen.cursor_visible());
  }
}

TEST(EditLine, PromptAndTextTakeTheEditorsColors) {
  ConsoleFixture fixture("text \"ab\"\nkey Enter");
  Cp437String text;
  EditLine(text, "Name: ", kRow, 3, 10, {Attribute{14}, Attribute{1}});
  // Columns 3 to 8 hold the prompt, 9 and 10 the typed "ab".
  for (int column = 3; column <= 10; ++column) {
    EXPECT_EQ(fixture.console().screen.cell(kRow, column).attribute, Colors(14, 1)) << "column " << column;
  }
}

TEST(EditLine, TheCursorFollowsTheInsertionPointWhileEditing) {
  const auto cursor_at = [](int column) {
    // Captures the column by value, because the probe runs during EditLine, long after cursor_at
    // has returned.
    return [column](const Console& console) {
      EXPECT_TRUE(console.screen.cursor_visible());
      EXPECT_EQ(console.screen.cursor_shape(), (CursorShape{10, 11}));
      EXPECT_EQ(console.screen.cursor_row(), kRow);
      EXPECT_EQ(console.screen.cursor_column(), column);
    };
  };
  // Probes run in turn with the keys. "aXbc" leaves the point after X, at column 9 + 2 = 11. Left
  // and Backspace then remove the "a" and bring it back to 9, and End moves it past "Xbc", to 12.
  ConsoleFixture fixture(ScriptedRun()
                             .Probe(cursor_at(kField))
                             .Script("text \"abc\"\nkey Left x2\ntext \"X\"")
                             .Probe(cursor_at(kField + 2))
                             .Script("key Left\nkey Backspace")
                             .Probe(cursor_at(kField))
                             .Script("key End")
                             .Probe(cursor_at(kField + 3))
                             .Script("key Enter")
                             .commands());
  Cp437String text;
  EditLine(text, "Name: ", kRow, 3, 10, kEditorColors);
  EXPECT_EQ(text, "Xbc");
}

TEST(EditLine, AGivenTextIsShownWithTheCursorAfterIt) {
  ConsoleFixture fixture(ScriptedRun()
                             .Probe([](const Console& console) {
                               // This probe comes before the first key, so it sees the given text
                               // as EditLine first draws it.
                               EXPECT_EQ(RowText(console, kRow, kField, kField + 1), "hi");
                               EXPECT_EQ(console.screen.cursor_column(), kField + 2);
                             })
                             .Script("text \"!\"\nkey Enter")
                             .commands());
  Cp437String text = "hi";
  EditLine(text, "Name: ", kRow, 3, 10, kEditorColors);
  EXPECT_EQ(text, "hi!");
}

TEST(HandleEditKey, InsertsAtThePointAndMovesIt) {
  // Text, insertion point and greatest length. Point 1 lies between "a" and "c".
  LineEdit edit{"ac", 1, 10};
  // Handles one key on a LineEdit directly, with no console or script, so the editing rules can be
  // tested without any drawing.
  const EditResponse response = HandleEditKey(edit, KeyString::Char('b'));
  EXPECT_EQ(edit.text, "abc");
  EXPECT_EQ(edit.point, 2);
  EXPECT_EQ(response.redraw, EditRedraw::kText);
  EXPECT_EQ(response.tone, EditTone::kNone);
  EXPECT_TRUE(HandleEditKey(edit, KeyString::Char(keys::kEnter)).finished);
}

// ---- WaitForKey -------------------------------------------------------------

struct WaitCase {
  const char* name;
  // With match_key 0 any key ends the wait and key_code does not matter. With 1 only the character
  // key_code does.
  int key_code, match_key;
  const char* script;  // the key after the awaited one is "z"
};

TEST(WaitForKey, SwallowsKeysUntilTheAwaitedOne) {
  const std::vector<WaitCase> cases = {
      {"any key", 0, 0, "key Up\ntext \"z\""},
      {"Enter only", 13, 1, "key Esc\ntext \"a\"\nkey Up\nkey Enter\ntext \"z\""},
      // Up's scan code is the code of H, but an extended key never matches.
      {"a letter, not the extended key with its code", 'H', 1, "key Up\ntext \"Hz\""},
  };
  for (const WaitCase& wait : cases) {
    SCOPED_TRACE(wait.name);
    ConsoleFixture fixture(wait.script);
    // Unusual colours, so that a change made by the wait would show.
    SetColors(Attribute{3}, Attribute{1});
    WaitForKey(wait.key_code, wait.match_key);
    // The next key must be the "z". That proves the wait consumed everything up to the awaited key
    // and nothing after it.
    EXPECT_EQ(PollKey(), KeyString::Char('z'));
    ExpectColors(fixture.console(), 3, 1);
    EXPECT_TRUE(fixture.host().tones().empty());
  }
}

}  // namespace
}  // namespace ega::testing
