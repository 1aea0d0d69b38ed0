/*
 * Turns a console frame or an RGB buffer into PNG bytes in memory and then hands them to the
 * output file writer. Both public writers build a table of row pointers into the caller's pixels,
 * without copying them, and a callback that sets the header chunks. The shared encoder runs that
 * callback before it writes the header, the rows and the end. Encoding finishes before the output
 * path is touched, so a failed encoding leaves it alone.
 */
#include "hosts/posix/snapshot.h"

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "hosts/packed_pixels.h"
#include "hosts/posix/output_file.h"
#include "hosts/posix/png_library.h"
#include "hosts/script/quoted.h"

namespace ega {
namespace {

// Collects what libpng writes.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
  // The I/O pointer is the address of the string that EncodePng registers with set_write_fn.
  static_cast<std::string*>(LoadedPngLibrary()->get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Given a null flush function, libpng would use its default, which treats the I/O pointer as a
// FILE.
void NoFlush(png_structp) {}

// A PNG described by `setup` with `rows`, encoded in memory; once libpng is
// loaded, it can only fail here by running out of memory.
template <class Setup>
Expected<std::string> EncodePng(Setup&& setup, const std::vector<const std::uint8_t*>& rows) {
  const Expected<PngLibrary>& loaded = LoadedPngLibrary();
  if (!loaded) return loaded.failure();
  const PngLibrary& lib = *loaded;
  std::string encoded;
  png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? lib.create_info_struct(png) : nullptr;
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok) {
    // libpng reports errors by jumping back here (what png_jmpbuf does).
    if (setjmp(*lib.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf))) != 0) {
      ok = false;
    } else {
      lib.set_write_fn(png, &encoded, &AppendToString, &NoFlush);
      // An error in here jumps straight out and skips destructors, so `setup` must not hold
      // objects that need one.
      setup(lib, png, info);
      lib.write_info(png, info);
      lib.write_image(png, const_cast<png_bytepp>(rows.data()));
      lib.write_end(png, nullptr);
    }
  }
  // Both paths come through here, including a failed create, since libpng accepts a null `png`.
  lib.destroy_write_struct(&png, &info);
  if (!ok) return Failure{std::strerror(ENOMEM)};
  return encoded;
}

template <class Setup>
Expected<void> WritePng(const std::string& path, Setup&& setup, const std::vector<const std::uint8_t*>& rows) {
  const Expected<std::string> encoded = EncodePng(std::forward<Setup>(setup), rows);
  if (!encoded) return Failure{"cannot write " + Shown(path) + ": " + encoded.message()};
  return WriteOutputFile(path, *encoded);
}

}  // namespace

Expected<void> WritePngSnapshot(const Frame& frame, const std::string& path) {
  std::vector<const std::uint8_t*> rows(kPixelHeight);
  // One byte per pixel: row 2 starts at byte 2 * 640 = 1280.
  for (int y = 0; y < kPixelHeight; ++y) rows[y] = frame.attributes.data() + y * kPixelWidth;
  return WritePng(
      path,
      [&](const PngLibrary& lib, png_structp png, png_infop info) {
        lib.set_IHDR(png, info, kPixelWidth, kPixelHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[kAttributeCount];
        for (int a = 0; a < kAttributeCount; ++a) {
          palette[a] = png_color{frame.palette[a].red, frame.palette[a].green, frame.palette[a].blue};
        }
        // libpng copies the entries, so the local array may go before write_info runs.
        lib.set_PLTE(png, info, palette, kAttributeCount);
        // 640x350 on a 4:3 monitor: each pixel 48 units wide for 35 high.
        lib.set_pHYs(png, info, 48, 35, PNG_RESOLUTION_UNKNOWN);
      },
      rows);
}

Expected<void> WriteRgbPng(const std::uint8_t* rgb, int width, int height, const std::string& path) {
  std::vector<const std::uint8_t*> rows(height);
  // The cast makes the whole product std::size_t, so large pictures do not overflow int.
  for (int y = 0; y < height; ++y) rows[y] = rgb + static_cast<std::size_t>(y) * width * kRgb888.bytes_per_pixel;
  return WritePng(
      path,
      [&](const PngLibrary& lib, png_structp png, png_infop info) {
        lib.set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
      },
      rows);
}

}  // namespace ega
