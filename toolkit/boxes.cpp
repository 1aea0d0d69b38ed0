/*
 * Draws frames, title boxes and filled blocks in text mode by placing strings with Locate and
 * PrintText. A style number selects a set of characters from one of two tables, Edge builds the
 * top and bottom rows from it, and the sides are printed row by row. Colours are set before the
 * text they apply to, and an unknown style draws no frame at all.
 */
#include "toolkit/boxes.h"

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "toolkit/glyphs.h"

namespace ega {
namespace {

// The characters of one frame style.
struct FrameChars {
  // Character codes of code page 437, not Unicode; they are printed as single bytes.
  std::uint8_t top_left;
  std::uint8_t top;
  std::uint8_t top_right;
  std::uint8_t bottom_left;
  std::uint8_t bottom;
  std::uint8_t bottom_right;
  std::uint8_t side;
};

//                                  top         bottom      side
constexpr FrameChars kDouble       {201, 205, 187, 200, 205, 188, 186};  // ╔═╗ ╚═╝ ║
constexpr FrameChars kSingle       {218, 196, 191, 192, 196, 217, 179};  // ┌─┐ └─┘ │
constexpr FrameChars kDoubleSides  {214, 196, 183, 211, 196, 189, 186};  // ╓─╖ ╙─╜ ║
constexpr FrameChars kSingleSides  {213, 205, 184, 212, 205, 190, 179};  // ╒═╕ ╘═╛ │
constexpr FrameChars kSolid        {219, 219, 219, 219, 219, 219, 219};  // █ throughout
constexpr FrameChars kSolidThinEdges{219, 223, 219, 219, 220, 219, 219}; // █▀█ █▄█ █

// Styles 1 to 5. The solid style differs: a box is solid throughout, while a
// title box runs half blocks above and below its one text row, so that its
// frame is half a row thick there.
constexpr std::array<const FrameChars*, 5> kBoxStyles = {&kDouble, &kSingle, &kDoubleSides, &kSingleSides, &kSolid};
constexpr std::array<const FrameChars*, 5> kTitleBoxStyles = {&kDouble, &kSingle, &kDoubleSides, &kSingleSides,
                                                              &kSolidThinEdges};

// Style numbers start at 1, so style 5 is entry 4. Anything outside 1 to 5, such as 0 or 6, gives
// null, which callers must check.
const FrameChars* StyleFrom(const std::array<const FrameChars*, 5>& styles, FrameStyle style) {
  const int number = static_cast<int>(style);
  if (number < 1 || number > static_cast<int>(styles.size())) return nullptr;
  return styles[static_cast<std::size_t>(number - 1)];
}

// A corner, `inner` edge characters and the other corner.
std::string Edge(std::uint8_t left, std::uint8_t edge, std::uint8_t right, int inner) {
  return static_cast<char>(left) + Repeat(edge, inner) + static_cast<char>(right);
}

void PrintPieceAt(int row, int col, std::string_view piece) {
  Locate(row, col);
  PrintText(piece);
}

}  // namespace

void DrawBox(int row, int col, int height, int width, const ColorPair& colors, FrameStyle style, BoxInside inside) {
  // Set before the style is looked up, so the colours change even when an unknown style draws
  // nothing. DrawTitleBox checks the style first.
  SetColors(colors.foreground, colors.background);
  const FrameChars* frame = StyleFrom(kBoxStyles, style);
  if (frame == nullptr) return;

  // A box narrower than its two corners shows only as much of its edges as fits.
  const std::size_t edge_length = width > 0 ? static_cast<std::size_t>(width) : 0;
  // A width of 10 gives two corners and 8 edge characters; a width of 1 keeps just the left
  // corner.
  PrintPieceAt(row, col, Edge(frame->top_left, frame->top, frame->top_right, width - 2).substr(0, edge_length));
  // `height` is the distance from the top edge to the bottom edge, not the number of rows: row 5
  // with height 4 covers rows 5 to 9, with sides on 6 to 8.
  PrintPieceAt(row + height, col,
               Edge(frame->bottom_left, frame->bottom, frame->bottom_right, width - 2).substr(0, edge_length));

  const std::string side(1, static_cast<char>(frame->side));
  for (int r = row + 1; r <= row + height - 1; ++r) {
    PrintPieceAt(r, col, side);
    // `width` does count both sides: col 10 with width 20 puts the right one at 29.
    PrintPieceAt(r, col + width - 1, side);
  }
  if (inside == BoxInside::kKept) return;
  const std::string blanks = Repeat(' ', width - 2);
  for (int r = row + 1; r <= row + height - 1; ++r) PrintPieceAt(r, col + 1, blanks);
}

void DrawTitleBox(int row, int col, const TitleBoxColors& colors, std::string_view text, FrameStyle style) {
  const FrameChars* frame = StyleFrom(kTitleBoxStyles, style);
  if (frame == nullptr) return;
  // The frame fits itself to the text: a title of 12 characters makes a box 14 wide and three rows
  // high.
  const int length = static_cast<int>(text.size());
  const std::string side(1, static_cast<char>(frame->side));

  Locate(row, col);
  SetColors(colors.frame, colors.background);
  PrintText(Edge(frame->top_left, frame->top, frame->top_right, length));

  Locate(row + 1, col);
  SetColors(colors.frame, colors.background);
  // The middle row is printed in three pieces from one Locate, so the first two must not end the
  // line.
  PrintText(side, Ending::kNone);
  SetColors(colors.text);
  PrintText(text, Ending::kNone);
  SetColors(colors.frame, colors.background);
  PrintText(side);

  Locate(row + 2, col);
  SetColors(colors.frame, colors.background);
  PrintText(Edge(frame->bottom_left, frame->bottom, frame->bottom_right, length));
}

// Both rows are included, so 3 to 5 paints three rows; a lastRow above firstRow paints none.
void FillBlock(int firstRow, int lastRow, int col, Attribute color, int width) {
  const std::string blocks = Repeat(kFullBlock, width);
  for (int r = firstRow; r <= lastRow; ++r) {
    Locate(r, col);
    SetColors(color);
    PrintText(blocks);
  }
}

}  // namespace ega
