// What the fuzz targets share: a canvas inside a buffer of guard bytes, a
// host that does nothing, and a failure that stops the run with a message.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/canvas.h"
#include "console/host.h"
#include "console/pixel_plane.h"

namespace ega::fuzz {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// A width x height canvas with kGuard bytes on every side, all holding a
// value no drawing writes (attributes are 0 to 15), so that any byte written
// outside the canvas shows. Bytes outside the whole buffer are the address
// sanitizer's to catch.
class GuardedCanvas {
 public:
  static constexpr int kGuard = 64;
  static constexpr std::uint8_t kGuardValue = 0xA5;

  GuardedCanvas(int width, int height)
      : width_(width),
        height_(height),
        stride_(width + 2 * kGuard),
        bytes_(static_cast<std::size_t>(stride_) * (height + 2 * kGuard), kGuardValue),
        guard_row_(static_cast<std::size_t>(stride_), kGuardValue) {
    for (int y = 0; y < height; ++y) std::memset(Byte(0, y), 0, static_cast<std::size_t>(width));
  }

  Canvas canvas() { return Canvas(Byte(0, 0), width_, height_, stride_); }

  void CheckGuards() const {
    for (int y = -kGuard; y < height_ + kGuard; ++y) {
      const bool canvas_row = y >= 0 && y < height_;
      const bool intact = canvas_row ? IsGuard(Byte(-kGuard, y), kGuard) && IsGuard(Byte(width_, y), kGuard)
                                     : IsGuard(Byte(-kGuard, y), stride_);
      if (!intact) Fail("a byte outside the canvas was written");
    }
  }

  // Whether the canvas holds the same pixels as `plane` (same size).
  bool Matches(const PixelPlane& plane) const {
    for (int y = 0; y < height_; ++y) {
      if (std::memcmp(Byte(0, y), plane.row(y), static_cast<std::size_t>(width_)) != 0) return false;
    }
    return true;
  }

 private:
  std::uint8_t* Byte(int x, int y) { return bytes_.data() + (y + kGuard) * stride_ + (x + kGuard); }
  const std::uint8_t* Byte(int x, int y) const { return bytes_.data() + (y + kGuard) * stride_ + (x + kGuard); }

  bool IsGuard(const std::uint8_t* bytes, int count) const {
    return std::memcmp(bytes, guard_row_.data(), static_cast<std::size_t>(count)) == 0;
  }

  int width_;
  int height_;
  int stride_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> guard_row_;
};

class ReadyPrinter : public PrinterPort {
 public:
  Status Write(std::uint8_t) override { return Status::kReady; }
};

// A host with no keys, no sound and no time.
class NullHost : public Host {
 public:
  double NowSeconds() override { return 0.0; }
  void PollEvents(const Console&, KeyBuffer&) override {}
  void WaitUntil(double, const Console&, KeyBuffer&) override {}
  void PlayTone(const Tone&) override {}
  PrinterPort& Printer() override { return printer_; }

 private:
  ReadyPrinter printer_;
};

}  // namespace ega::fuzz
