// The main menu: a title and four key-cap buttons on a palette of its own.
// Every visit sets mode, palette and colours anew and draws every cell, so
// whatever the last screen left behind never shows.
#include <array>
#include <string>
#include <string_view>

#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "toolkit/toolkit.h"

namespace ega {
namespace {

struct PaletteChange {
  Attribute attribute;
  ColorNumber color;
};

// On top of the default palette, in this order.
constexpr std::array<PaletteChange, 9> kMenuPalette = {{
    {2, 38},   // Gold: the screen around the outer frame
    {3, 32},   // Deep Red: behind the title
    {5, 8},    // Dark Blue: inside the outer frame
    {6, 0},    // Black: the foreground while clearing
    {10, 13},  // Lilac: the button panel's frame
    {11, 36},  // Bright Red: the title's frame
    {12, 63},  // White: the title
    {13, 52},  // Orange: the outer frame
    {14, 62},  // Yellow: the key names
}};

constexpr std::string_view kTitle = " EGA Color Demonstration ";

struct MenuButton {
  int row;
  std::string_view key;
  std::string_view label;
};

constexpr std::array<MenuButton, 4> kButtons = {{
    {12, "F1", "   Instructions"},
    {14, "F2", "   View Colors"},
    {16, "F3", "   Print List"},
    {18, "ESC", "  Quit"},
}};

}  // namespace

void DrawMainMenu() {
  SetScreenMode(0);
  SetTextSize(80, 25);
  ResetPalette();
  for (const PaletteChange& change : kMenuPalette) SetPaletteEntry(change.attribute, change.color);

  SetColors(6, 2);
  ClearScreen();
  DrawBox(3, 2, 19, 78, 13, 5, 5, 1);
  DrawTitleBox(5, CenterColumn(TextLength(kTitle)), 11, 12, 3, kTitle, 5);
  DrawBox(10, CenterColumn(TextLength(kTitle)) + 1, 10, 25, 10, 7, 5, 1);

  // The buttons line up one column right of where the first one, with its
  // key name padded by a blank on each side, would stand centred.
  const int column = CenterColumn(TextLength(" F1 ") + TextLength(kButtons[0].label)) + 1;
  for (const MenuButton& button : kButtons) {
    DrawKeyButton(button.row, column, 7, 1, 8, 14, 15, button.key, "", button.label);
  }
}

}  // namespace ega
