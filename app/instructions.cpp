// The instructions and the tutorial on the text mode: a page of prose, then a
// diagram of every foreground on every background beside the names of the 16
// default colours, then five palette changes that recolour the diagram in
// place, each printed next to the statement that makes it. Space on the last
// change goes on into the graphics tutorial; ESC on any page goes back to the
// menu, which sets everything up again, so nothing is restored here.
#include <array>
#include <string_view>

#include "app/default_attributes.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "toolkit/toolkit.h"

namespace ega {
namespace {

// Page 1, rows 4 to 22 from column 3: four paragraphs, each opening with
// three blanks, every line but a paragraph's last justified to 76 columns by
// doubling blanks.
constexpr std::array<std::string_view, 19> kInstructionLines = {
    "   The color numbers  of the EGA are  hard to come by.  Programming books do",
    "not give them, and you are left to find them by trial and error on your own.",
    "This program makes them public, for all programmers to enjoy.",

    "   This program  does three things.  It lets you  sample all 64  EGA colors,",
    "with any  foreground on any  background, it prints a  list of the  64 colors",
    "with their numbers, and it teaches you how to use the colors in applications",
    "of your own. Using  it is easy: choose an item from the  main menu and press",
    "the key  shown next to it.  All the instructions  you need are given  on the",
    "screen as you go, and a short tutorial  on the EGA colors follows this page.",
    "Enjoy!",

    "   Using the colors is  simple, and the PALETTE statement is  the key. First",
    "you choose the  colors you want to work  with, then you assign  each of them",
    "a number from  0 to 15. Any number can  stand for any one of  the 64 colors.",
    "For example,  the statement  PALETTE 1, 52 turns  color number  1, which  is",
    "normally blue, into orange. From then on, whenever you use the number 1 in a",
    "COLOR statement, or as the color attribute  of a LINE, CIRCLE, PAINT or DRAW",
    "statement, what you get is orange instead of blue.",

    "   The colors work in text mode (SCREEN 0) and graphics mode (SCREEN 9), and",
    "your imagination is the only limit.",
};

// The names of the default text attributes. Entries 0 to 7 are padded to the
// length of "Dark Gray", so that the second column of the list lines up.
constexpr std::array<std::string_view, kAttributeCount> DefaultColorNames = {
    "Black    ", "Blue     ", "Green    ", "Cyan     ",  //
    "Red      ", "Magenta  ", "Brown    ", "Gray     ",  //
    "Dark Gray", "Light Blue", "Light Green", "Light Cyan",  //
    "Light Red", "Light Magenta", "Yellow", "White",
};

// Page 2, rows 5 to 12 from column 40, beside the diagram.
constexpr std::array<std::string_view, 8> kDiagramNotes = {
    "     Background  colors must  have the",
    "attributes 0-7.  Foreground colors may",
    "have attributes in the range 0-15. The",
    "blinking  color numbers  16-31 will be",
    "adjusted with  the new color attribute",
    "assigned  to  the  non-blinking color.",
    "Just  add 16 to  the attribute to pro-",
    "duce blinking text.",
};

struct PaletteChange {
  Attribute attribute;
  ColorNumber color;
};

struct Place {
  int row;
  int column;
};

// Where the nine lines of a demonstration stand; the statement is indented.
constexpr std::array<Place, 9> kDemonstrationPlaces = {{
    {14, 40}, {15, 40}, {16, 40}, {17, 40}, {18, 48}, {19, 40}, {20, 40}, {21, 40}, {22, 40},
}};

// One palette change and its explanation. Each line covers the one the step
// before left on its row; the trailing blanks wipe what a longer line left.
struct Demonstration {
  PaletteChange change;
  std::array<std::string_view, 9> lines;
};

// The changes add up: each step keeps the ones before it.
constexpr std::array<Demonstration, 5> kDemonstrations = {{
    {{Attribute{1}, ColorNumber{8}},  // Dark Blue
     {"Notice the Changes in the diagram. ",
      "Take note of the blinking colors.  ",
      "Color 1 (blue), is now Dark Blue.  ",
      "This is done with the statement:   ",
      "PALETTE 1, 8        ",
      "If you use attribute 1 in a COLOR  ",
      "statement, it will return the new  ",
      "palette (dark blue). The blinking  ",
      "attribute is COLOR 17.             "}},
    {{Attribute{3}, ColorNumber{48}},  // Olive Green
     {"Notice the Changes in the diagram.  ",
      "Take note of the blinking colors.   ",
      "Color 3 (cyan), is now Olive Green. ",
      "This is done with the statement:    ",
      "PALETTE 3, 48",
      "If you use attribute 3 in a COLOR   ",
      "statement, it will return the new   ",
      "palette (olive green). The blinking ",
      "attribute is COLOR 19.              "}},
    {{Attribute{6}, ColorNumber{52}},  // Orange
     {"Notice the Changes in the diagram. ",
      "Take note of the blinking colors.  ",
      "Color 6 (brown), is now Orange.    ",
      "This is done with the statement:   ",
      "PALETTE 6, 52       ",
      "If you use attribute 6 in a COLOR  ",
      "statement, it will return the new  ",
      "palette (orange). The blinking     ",
      "attribute is COLOR 22.             "}},
    {{Attribute{12}, ColorNumber{38}},  // Gold
     {"Notice the Changes in the diagram. ",
      "Take note of the background colors.",
      "Color 12 (light red), is now Gold. ",
      "This is done with the statement:   ",
      "PALETTE 12, 38       ",
      "If you use attribute 12 in a COLOR  ",
      "statement, it will return the new  ",
      "palette (gold). The blinking       ",
      "attribute is COLOR 28.             "}},
    {{Attribute{14}, ColorNumber{37}},  // Fuchia
     {"Notice the Changes in the diagram. ",
      "Take note of the background colors.",
      "Color 14 (yellow), is now Fuchia.  ",
      "This is done with the statement:   ",
      "PALETTE 14, 37       ",
      "If you use attribute 14 in a COLOR  ",
      "statement, it will return the new  ",
      "palette (fuchia). The blinking       ",
      "attribute is COLOR 30.             "}},
}};

// Shown by every cell of the diagram.
constexpr char kSmilingFace = 2;

// The instruction page re-points two attributes.
constexpr Attribute kFrameInside{1};
constexpr Attribute kSurround{2};

void DrawInstructionPage() {
  ResetPalette();
  SetPaletteEntry(kFrameInside, ColorNumber{8});  // Dark Blue
  SetPaletteEntry(kSurround, ColorNumber{32});    // Deep Red
  SetColors(kWhite, kSurround);
  ClearScreen();
  PrintFooter();
  PrintCentred(2, "Instructions");
  DrawBox(3, 1, 20, 80, {kWhite, kFrameInside}, FrameStyle::kDouble, BoxInside::kBlanked);
  SetColors(kWhite);
  for (std::size_t i = 0; i < kInstructionLines.size(); ++i) {
    Locate(4 + static_cast<int>(i), 3);
    PrintText(kInstructionLines[i]);
  }
}

// One row per background 0 to 7 from row 5, one column per foreground 0 to 31
// from column 5; foregrounds 16 to 31 blink.
void DrawAttributeDiagram() {
  for (int background = 0; background <= 7; ++background) {
    for (int foreground = 0; foreground <= 31; ++foreground) {
      Locate(5 + background, 5 + foreground);
      SetColors(Attribute{foreground}, Attribute{background});
      PrintText(std::string_view(&kSmilingFace, 1), Ending::kNone);
    }
  }
}

void PrintDiagramNotes() {
  for (std::size_t i = 0; i < kDiagramNotes.size(); ++i) {
    Locate(5 + static_cast<int>(i), 40);
    PrintText(kDiagramNotes[i]);
  }
}

// Two columns from row 14: attributes 0 to 7 and, beside them, 8 to 15.
void PrintDefaultList() {
  for (int n = 0; n < 8; ++n) {
    Locate(14 + n, 4);
    PrintUsing("## = &", {n, DefaultColorNames[n]}, Ending::kNone);
    PrintUsing("## = &", {n + 8, DefaultColorNames[n + 8]});
  }
}

void DrawTextModePage() {
  ResetPalette();
  SetColors(kWhite, kBlack);
  ClearScreen();
  PrintFooter();
  PrintCentred(2, "EGA Text Mode (SCREEN 0)");
  DrawBox(3, 1, 20, 80, {kWhite, kBlack}, FrameStyle::kDouble, BoxInside::kBlanked);
  Locate(4, 14);
  PrintText("Default Colors");
  DrawAttributeDiagram();
  SetColors(kWhite, kBlack);
  PrintDiagramNotes();
  PrintDefaultList();
  Locate(22, 6);
  PrintText("Add 16 for blinking text.");
}

// Only the palette changes: the diagram takes the new colour without being
// drawn again.
void ShowDemonstration(const Demonstration& demonstration) {
  SetPaletteEntry(demonstration.change.attribute, demonstration.change.color);
  SetColors(kWhite);
  for (std::size_t i = 0; i < demonstration.lines.size(); ++i) {
    Locate(kDemonstrationPlaces[i].row, kDemonstrationPlaces[i].column);
    PrintText(demonstration.lines[i]);
  }
}

}  // namespace

void ShowInstructions() {
  DrawInstructionPage();
  if (WaitForPageKey() == PageKey::kLeave) return;
  DrawTextModePage();
  if (WaitForPageKey() == PageKey::kLeave) return;
  for (const Demonstration& demonstration : kDemonstrations) {
    ShowDemonstration(demonstration);
    if (WaitForPageKey() == PageKey::kLeave) return;
  }
  ShowGraphicsTutorial();
}

}  // namespace ega
