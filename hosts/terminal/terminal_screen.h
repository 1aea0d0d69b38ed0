// What the terminal host draws, as bytes for the terminal: each frame
// turned into cells (the text screen as characters, the graphics picture as
// half blocks, cell for cell with its printed text as text where the
// terminal is no bigger than the text screen) or, where the terminal shows
// sixel images, the graphics picture as an image; and only what changed
// since the last frame. It
// knows nothing of the terminal device, so that what a frame costs in bytes
// is a function of the frames alone.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "console/frame.h"
#include "hosts/terminal/grid_painter.h"
#include "hosts/terminal/picture_area.h"
#include "hosts/terminal/terminal_colors.h"

namespace ega {

class TerminalScreen {
 public:
  TerminalScreen(ColorDepth depth, TerminalSize size);

  // The terminal has a new size; everything is drawn again.
  void Resize(TerminalSize size);
  // The terminal's contents were lost (a suspension, a repaint asked for).
  void Forget();
  // Whether the terminal shows sixel images, from its device attributes;
  // they are drawn once the size of its cells in pixels is known too.
  void SetSixel(bool shows_sixel);

  // Appends the bytes that make the terminal show `frame`.
  void Show(const Frame& frame, std::string& out);

  const TerminalSize& size() const { return size_; }
  bool sixel() const { return sixel_; }

 private:
  // The image last drawn, so that an unchanged picture is not sent again.
  struct ShownImage {
    std::array<std::uint8_t, kPixelWidth * kPixelHeight> attributes;
    std::array<Rgb, kAttributeCount> palette;
  };

  void ShowImage(const Frame& frame, std::string& out);
  CellGrid GraphicsGrid(const Frame& frame) const;

  TerminalSize size_;
  bool sixel_ = false;
  GridPainter painter_;
  std::unique_ptr<ShownImage> image_;  // while an image is on the screen
};

}  // namespace ega
