// The tutorial on the graphics mode: the background set straight to any of
// the 64 colours, then foreground and background changed together; then four
// drawings in chosen attributes, each beside the statement that makes it, and
// five palette changes that recolour the finished drawings in place. ESC on
// any page goes back, through the instructions, to the menu, which sets
// everything up again, so nothing is restored here.
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "app/default_attributes.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "console/graphics.h"
#include "toolkit/toolkit.h"

namespace ega {
namespace {

// The texts are in white, the attribute numbers inside the statements and
// the notes in yellow. No palette step touches either.

// The attributes of the drawings, which the palette steps re-point.
constexpr Attribute kRectangle{1};
constexpr Attribute kCircleOutline{2};
constexpr Attribute kCircleInside{4};
constexpr Attribute kTriangleInside{5};
constexpr Attribute kTriangleOutline{11};

// A text on a row, centred unless it is given a column.
struct RowText {
  int row;
  std::string_view text;
  std::optional<int> column = {};
};

// Rows 6 to 11 from column 3: one paragraph opening with three blanks, every
// line but the last justified to 76 columns by doubling blanks.
constexpr std::array<std::string_view, 6> kBackgroundProse = {
    "   Setting colors and palettes in graphics mode  differs only slightly  from",
    "text mode, and graphics mode is  the more flexible of the two.  Here you can",
    "set the background to any of the  64 EGA colors directly,  without a PALETTE",
    "statement, and  you can use all  64 colors in  your LINE, CIRCLE,  PAINT and",
    "DRAW statements.  Drawing in  graphics mode may be  somewhat slower  than in",
    "text mode, but it is a fair trade-off for the colors.",
};

// In this mode the background of a colour setting is a colour number that
// goes straight into palette entry 0, so the whole screen, inside the frame
// and out, changes at once. Each step's texts cover those of the step before.
struct BackgroundStep {
  std::optional<Attribute> foreground;  // omitted in the first three steps: their texts stay white
  ColorNumber background;
  std::array<RowText, 5> texts;  // the unused ones are empty
};

constexpr std::array<BackgroundStep, 4> kBackgroundSteps = {{
    {{}, ColorNumber{9},  // Bright Blue
     {{{17, "The new background color is 9. This is done with the statement:"},  //
       {19, "COLOR , 9"}}}},
    {{}, ColorNumber{32},  // Deep Red
     {{{17, "The new background color is 32. This is done with the statement:"},  //
       {19, "COLOR , 32"}}}},
    {{}, ColorNumber{16},  // Kelly Green
     {{{17, "The new background color is 16. This is done with the statement:"},  //
       {19, "COLOR , 16"}}}},
    {kYellow, ColorNumber{36},  // Bright Red
     {{{14, "We can change the foreground as well as the background!"},
       {17, "  The new background color is 36, and the foreground is now 14.  "},
       {18, " This is done with the statement: "},
       {19, "                    ", 34},  // wipes "COLOR , 16" off row 19
       {20, "COLOR 14, 36"}}}},
}};

// A triangle with its apex at (150, 185) and its base on y = 285, outlined in
// kTriangleOutline (11) and filled from just below the apex with
// kTriangleInside (5).
constexpr std::string_view kTriangleCommands = "C11 BM150,185 G100 R200 H100 BD10 P5,11";

// A run of a printed statement in its own foreground.
struct Piece {
  Attribute foreground;
  std::string_view text;
};

constexpr std::array<Piece, 3> kLinePieces = {{
    {kWhite, "LINE (25, 50)-(275, 150), "}, {kYellow, "1"}, {kWhite, ", BF"},
}};
constexpr std::array<Piece, 2> kCirclePieces = {{
    {kWhite, "CIRCLE (450, 100), 75, "}, {kYellow, "2"},
}};
constexpr std::array<Piece, 4> kPaintPieces = {{
    {kWhite, "PAINT (450, 100), "}, {kYellow, "4"}, {kWhite, ","}, {kYellow, " 2"},
}};
// The command text between quotation marks, its attributes picked out.
constexpr std::array<Piece, 8> kDrawPieces = {{
    {kWhite, "DRAW "}, {kWhite, "\""}, {kYellow, "C11 "}, {kWhite, "BM150,185 G100 R200 H100 BD10 "},
    {kYellow, "P5"}, {kWhite, ","}, {kYellow, "11"}, {kWhite, "\""},
}};

// The statements stand clear of the drawings: the circle's lowest pixels
// reach text row 12, but only in columns 55 to 59.
struct Statement {
  int row;
  int column;
  std::span<const Piece> pieces;
};

constexpr std::array<Statement, 4> kStatements = {{
    {12, 4, kLinePieces},
    {13, 47, kCirclePieces},
    {14, 48, kPaintPieces},
    {22, 4, kDrawPieces},
}};

// In yellow beside the circle.
constexpr std::array<RowText, 3> kNotes = {{
    {16, "Color attributes are in yellow.", 39},
    {17, "The PALETTE statement changes the", 39},
    {18, "color of the attribute number.", 39},
}};

// One palette entry re-pointed, recolouring one shape without redrawing it;
// the changes add up. The explanation goes on rows 16 to 20 from column 38,
// erased first with blocks in attribute 0.
struct PaletteStep {
  int erase_width;
  Attribute attribute;
  ColorNumber color;
  std::string_view first_line;
  std::string_view statement;
};

constexpr std::array<PaletteStep, 5> kPaletteSteps = {{
    {40, kRectangle, ColorNumber{52}, "Color 1 is now Orange. This is done", "PALETTE 1, 52"},
    {40, kCircleOutline, ColorNumber{54}, "Color 2 is now Bright Yellow. This is done", "PALETTE 2, 54"},
    // Step 2's first line ends in column 79: from here the erasure reaches it.
    {42, kCircleInside, ColorNumber{33}, "Color 4 is now Purple. This is done", "PALETTE 4, 33"},
    {42, kTriangleOutline, ColorNumber{37}, "Color 11 is now Fuchia. This is done", "PALETTE 11, 37"},
    {42, kTriangleInside, ColorNumber{19}, "Color 5 is now Mint Green. This is done", "PALETTE 5, 19"},
}};

void PrintRowText(const RowText& line) {
  if (line.text.empty()) return;
  Locate(line.row, line.column.value_or(CenterColumn(TextLength(line.text))));
  PrintText(line.text);
}

void DrawBackgroundPage() {
  // Coming from the text mode, this clears the screen and resets the palette.
  SetScreenMode(9);
  SetColors(kWhite);
  PrintFooter();
  PrintCentred(2, "EGA Graphics Mode (SCREEN 9)");
  // Its background, colour 40 (Deep Purple), goes into palette entry 0.
  DrawBox(3, 1, 20, 80, {kWhite, ColorNumber{40}}, FrameStyle::kDouble, BoxInside::kBlanked);
  SetColors(kWhite);
  for (std::size_t i = 0; i < kBackgroundProse.size(); ++i) {
    Locate(6 + static_cast<int>(i), 3);
    PrintText(kBackgroundProse[i]);
  }
  PrintCentred(14, "Let's play with the background!");
}

void ShowBackgroundStep(const BackgroundStep& step) {
  SetColors(step.foreground, step.background);
  for (const RowText& line : step.texts) PrintRowText(line);
}

void DrawShapes() {
  FillRectangle(25, 50, 275, 150, kRectangle);
  PlotCircle(450, 100, 75, kCircleOutline);
  FloodFill(450, 100, kCircleInside, kCircleOutline);
  PlotCommands(kTriangleCommands);
}

// Piece by piece on one line, each in its own foreground; the line ends after
// the last piece.
void PrintStatement(const Statement& statement) {
  Locate(statement.row, statement.column);
  for (std::size_t i = 0; i < statement.pieces.size(); ++i) {
    const Piece& piece = statement.pieces[i];
    SetColors(piece.foreground);
    PrintText(piece.text, i + 1 == statement.pieces.size() ? Ending::kLineEnd : Ending::kNone);
  }
  SetColors(kWhite);
}

void DrawDrawingPage() {
  // The background goes back to black: the last background step's colour
  // lived in palette entry 0.
  ResetPalette();
  ClearScreen();
  SetColors(kWhite);
  PrintFooter();
  PrintCentred(2, "LINE, CIRCLE, PAINT, and DRAW in EGA Colors");
  DrawShapes();
  for (const Statement& statement : kStatements) PrintStatement(statement);
  SetColors(kYellow);
  for (const RowText& note : kNotes) PrintRowText(note);
  SetColors(kWhite);
  PrintRowText({20, "Let's change the palettes!", 40});
}

void ShowPaletteStep(const PaletteStep& step) {
  FillBlock(16, 20, 38, kBlack, step.erase_width);
  SetPaletteEntry(step.attribute, step.color);
  SetColors(kWhite);
  PrintRowText({16, step.first_line, 38});
  PrintRowText({17, "with the statement:", 38});
  PrintRowText({19, step.statement, 49});
}

}  // namespace

void ShowGraphicsTutorial() {
  DrawBackgroundPage();
  if (WaitForPageKey() == PageKey::kLeave) return;
  for (const BackgroundStep& step : kBackgroundSteps) {
    ShowBackgroundStep(step);
    if (WaitForPageKey() == PageKey::kLeave) return;
  }
  DrawDrawingPage();
  if (WaitForPageKey() == PageKey::kLeave) return;
  // After the last step, space returns just as ESC does.
  for (const PaletteStep& step : kPaletteSteps) {
    ShowPaletteStep(step);
    if (WaitForPageKey() == PageKey::kLeave) return;
  }
}

}  // namespace ega
