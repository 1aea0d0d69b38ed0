// Golden pictures: the console's picture compared with a small indexed PNG
// kept in tests/data.
//
// On a mismatch NAME-ACTUAL.png is written beside NAME.png, to be looked at;
// the failure says so, or why it could not be written.
// To regenerate the references after a deliberate change, run the tests with
// EGACOLORS_UPDATE_GOLDEN=1 in the environment, look at the new pictures and
// commit them.
#pragma once

#include <png.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/console_state.h"
#include "console/frame.h"
#include "hosts/posix/snapshot.h"

namespace ega::testing {

inline std::string GoldenPath(std::string_view name, std::string_view suffix = "") {
  return std::string(EGACOLORS_TEST_DATA) + "/" + std::string(name) + std::string(suffix) + ".png";
}

// The pixels of a PNG file as RGB triples; empty when it cannot be read.
inline std::vector<std::uint8_t> ReadRgbPng(const std::string& path, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

inline ::testing::AssertionResult MatchesGolden(const Console& console, std::string_view name) {
  const Frame frame = SnapshotFrame(console);
  const std::string path = GoldenPath(name);
  const char* update = std::getenv("EGACOLORS_UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    const Expected<void> written = WritePngSnapshot(frame, path);
    if (!written) return ::testing::AssertionFailure() << written.message();
    return ::testing::AssertionSuccess();
  }

  int width = 0;
  int height = 0;
  const std::vector<std::uint8_t> golden = ReadRgbPng(path, width, height);
  int differing = 0;
  std::string first;
  if (golden.empty() || width != kPixelWidth || height != kPixelHeight) {
    differing = kPixelWidth * kPixelHeight;
    first = "the reference " + path + " is missing or not 640x350";
  } else {
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < kPixelWidth; ++x) {
        const std::uint8_t* want = &golden[static_cast<std::size_t>((y * kPixelWidth + x) * 3)];
        const Rgb got = frame.rgb(x, y);
        if (want[0] == got.red && want[1] == got.green && want[2] == got.blue) continue;
        if (differing++ == 0) first = "first at x " + std::to_string(x) + ", y " + std::to_string(y);
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const std::string actual = GoldenPath(name, "-ACTUAL");
  const Expected<void> kept = WritePngSnapshot(frame, actual);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << differing << " pixels differ from " << path << " (" << first << "); ";
  if (kept) return failure << "the picture shown is in " << actual;
  return failure << "the picture shown could not be kept (" << kept.message() << ")";
}

}  // namespace ega::testing
