#include "hosts/terminal/terminal_screen.h"

#include "hosts/terminal/half_block_picture.h"
#include "hosts/terminal/sixel_picture.h"
#include "hosts/terminal/text_picture.h"

namespace ega {

TerminalScreen::TerminalScreen(ColorDepth depth, TerminalSize size) : size_(size), painter_(depth) {}

void TerminalScreen::Resize(TerminalSize size) {
  size_ = size;
  Forget();
}

void TerminalScreen::Forget() {
  painter_.Forget();
  image_.reset();
}

void TerminalScreen::SetSixel(bool shows_sixel) {
  if (shows_sixel == sixel_) return;
  sixel_ = shows_sixel;
  Forget();
}

void TerminalScreen::Show(const Frame& frame, std::string& out) {
  const bool text = frame.text.mode == ScreenMode::kText;
  const int needed_rows = text ? frame.text.rows : kSmallestRows;
  if (size_.columns < kSmallestColumns || size_.rows < needed_rows) {
    image_.reset();
    painter_.Paint(SizeNotice(size_, kSmallestColumns, needed_rows), {}, out);
    return;
  }
  if (!text && sixel_ && size_.cell_width_px > 0 && size_.cell_height_px > 0) {
    ShowImage(frame, out);
    return;
  }
  // Cells written over an image: the image goes with a clear of the screen.
  if (image_) Forget();
  if (text) {
    const CellRect area = TextArea(size_, frame.text.rows);
    painter_.Paint(TextGrid(frame, size_, area), TextCursor(frame.text, area), out);
  } else {
    painter_.Paint(GraphicsGrid(frame), {}, out);
  }
}

// The picture is 4:3 at the terminal's size, but never smaller than the
// text screen: where 4:3 would leave it no wider than the adapter's 80
// columns and the text rows fit, it is drawn cell for cell as the text
// screens are, so that its printed text can be read as text.
CellGrid TerminalScreen::GraphicsGrid(const Frame& frame) const {
  const CellRect picture = PictureArea(size_, size_.rows);
  if (picture.columns <= kSmallestColumns && size_.rows >= frame.text.rows) {
    return CellResolutionGrid(frame, size_, TextArea(size_, frame.text.rows));
  }
  return HalfBlockGrid(frame, size_, picture);
}

// The image is drawn from its top left cell; it keeps off the last row, so
// that a terminal which scrolls when an image reaches its bottom does not.
void TerminalScreen::ShowImage(const Frame& frame, std::string& out) {
  if (image_ && image_->attributes == frame.attributes && image_->palette == frame.palette) return;
  if (!image_) {
    // Clears the screen and hides the cursor; then the cells are not known.
    painter_.Forget();
    painter_.Paint(CellGrid(size_.columns, size_.rows), {}, out);
    painter_.Forget();
    image_ = std::make_unique<ShownImage>();
  }
  const CellRect area = PictureArea(size_, size_.rows - 1);
  out += "\x1b[" + std::to_string(area.row + 1) + ";" + std::to_string(area.column + 1) + "H";
  out += SixelImage(frame, ImagePixels(size_, area));
  image_->attributes = frame.attributes;
  image_->palette = frame.palette;
}

}  // namespace ega
