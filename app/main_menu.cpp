// The main menu: a title and four key-cap buttons on a palette of its own.
// Every visit sets mode, palette and colours anew and draws every cell, so
// whatever the last screen left behind never shows.
#include <array>
#include <string>
#include <string_view>

#include "app/default_attributes.h"
#include "app/layout.h"
#include "app/screens.h"
#include "console/console.h"
#include "toolkit/toolkit.h"

namespace ega {
namespace {

// The attributes the menu re-points, by what they draw.
constexpr Attribute kSurround{2};         // the screen around the outer frame
constexpr Attribute kTitleBackground{3};  // behind the title
constexpr Attribute kFrameInside{5};      // inside the outer frame
constexpr Attribute kClearing{6};         // the foreground while clearing
constexpr Attribute kPanelFrame{10};      // the button panel's frame
constexpr Attribute kTitleFrame{11};
constexpr Attribute kTitleText{12};
constexpr Attribute kOuterFrame{13};
constexpr Attribute kKeyName{14};

struct PaletteChange {
  Attribute attribute;
  ColorNumber color;
};

// On top of the default palette, in this order.
constexpr std::array<PaletteChange, 9> kMenuPalette = {{
    {kSurround, ColorNumber{38}},         // Gold
    {kTitleBackground, ColorNumber{32}},  // Deep Red
    {kFrameInside, ColorNumber{8}},       // Dark Blue
    {kClearing, ColorNumber{0}},          // Black
    {kPanelFrame, ColorNumber{13}},       // Lilac
    {kTitleFrame, ColorNumber{36}},       // Bright Red
    {kTitleText, ColorNumber{63}},        // White
    {kOuterFrame, ColorNumber{52}},       // Orange
    {kKeyName, ColorNumber{62}},          // Yellow
}};

constexpr ColorPair kOuterFrameColors{kOuterFrame, kFrameInside};
constexpr TitleBoxColors kTitleColors{.frame = kTitleFrame, .text = kTitleText, .background = kTitleBackground};
// The panel and the buttons keep the default palette's gray, blue, dark
// gray and white.
constexpr ColorPair kPanelColors{kPanelFrame, kGray};
constexpr KeyButtonColors kMenuKeyColors{
    .background = kGray, .cap = kBlue, .shadow = kDarkGray, .key = kKeyName, .separator = kWhite};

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

  SetColors(kClearing, kSurround);
  ClearScreen();
  DrawBox(3, 2, 19, 78, kOuterFrameColors, FrameStyle::kSolid, BoxInside::kBlanked);
  DrawTitleBox(5, CenterColumn(TextLength(kTitle)), kTitleColors, kTitle, FrameStyle::kSolid);
  DrawBox(10, CenterColumn(TextLength(kTitle)) + 1, 10, 25, kPanelColors, FrameStyle::kSolid, BoxInside::kBlanked);

  // The buttons line up one column right of where the first one, with its
  // key name padded by a blank on each side, would stand centred.
  const int column = CenterColumn(TextLength(" F1 ") + TextLength(kButtons[0].label)) + 1;
  for (const MenuButton& button : kButtons) {
    DrawKeyButton(button.row, column, kMenuKeyColors, button.key, "", button.label);
  }
}

}  // namespace ega
