// Tool for the documentation: turns a 640x350 snapshot of the headless
// host into a picture with square pixels.
//
//   snapshot_resize 4x3 SNAP.png OUT.png
//       the whole picture at the 4:3 shape of the monitor, 640x480: every
//       row repeated once or twice (nearest neighbour), so colours, glyph
//       shapes and the 16-entry palette stay exactly as they are.

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kSnapWidth = 640;
constexpr int kSnapHeight = 350;
constexpr int kSquareHeight = 480;  // 640 wide at the 4:3 shape of the monitor

// An indexed picture as libpng's simplified interface reads and writes it.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  int colors = 0;
  std::vector<png_byte> indices;  // one byte a pixel, row by row
  std::array<png_byte, 256 * 3> colormap{};
};

bool ReadSnapshot(const char* path, IndexedPicture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "snapshot_resize: %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB_COLORMAP;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.indices.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.indices.data(), 0, picture.colormap.data())) {
    std::fprintf(stderr, "snapshot_resize: %s: %s\n", path, image.message);
    return false;
  }
  picture.colors = static_cast<int>(image.colormap_entries);
  if (picture.width != kSnapWidth || picture.height != kSnapHeight) {
    std::fprintf(stderr, "snapshot_resize: %s is %dx%d, not a 640x350 snapshot\n", path, picture.width,
                 picture.height);
    return false;
  }
  return true;
}

int Write(png_image& image, const char* path, const void* pixels, const void* colormap) {
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_write_to_file(&image, path, 0, pixels, 0, colormap)) {
    std::fprintf(stderr, "snapshot_resize: cannot write %s: %s\n", path, image.message);
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}

int FourByThree(const IndexedPicture& snap, const char* out_path) {
  IndexedPicture out;
  out.width = snap.width;
  out.height = kSquareHeight;
  out.colors = snap.colors;
  out.colormap = snap.colormap;
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // The snapshot row under the middle of output row y.
    const int source = (2 * y + 1) * kSnapHeight / (2 * kSquareHeight);
    std::copy_n(&snap.indices[static_cast<std::size_t>(source) * snap.width], snap.width,
                &out.indices[static_cast<std::size_t>(y) * out.width]);
  }
  png_image image{};
  image.width = static_cast<png_uint_32>(out.width);
  image.height = static_cast<png_uint_32>(out.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(out.colors);
  return Write(image, out_path, out.indices.data(), out.colormap.data());
}

int Usage() {
  std::fputs("Usage: snapshot_resize 4x3 SNAP.png OUT.png\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  IndexedPicture snap;
  if (mode == "4x3" && argc == 4) return ReadSnapshot(argv[2], snap) ? FourByThree(snap, argv[3]) : EXIT_FAILURE;
  return Usage();
}
