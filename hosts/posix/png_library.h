// libpng, loaded the first time a picture is written rather than when the
// program starts: most runs (--version, --colors, a headless script
// without snapshots) write none, and would otherwise pay for mapping libpng
// and zlib at every start.
#pragma once

#include <png.h>

#include "console/expected.h"

namespace ega {

// The calls of libpng that the picture writer makes.
struct PngLibrary {
  decltype(&png_create_write_struct) create_write_struct;
  decltype(&png_create_info_struct) create_info_struct;
  decltype(&png_destroy_write_struct) destroy_write_struct;
  decltype(&png_set_longjmp_fn) set_longjmp_fn;
  decltype(&png_set_write_fn) set_write_fn;
  decltype(&png_get_io_ptr) get_io_ptr;
  decltype(&png_set_IHDR) set_IHDR;
  decltype(&png_set_PLTE) set_PLTE;
  decltype(&png_set_pHYs) set_pHYs;
  decltype(&png_write_info) write_info;
  decltype(&png_write_image) write_image;
  decltype(&png_write_end) write_end;
};

// libpng, loaded on the first call and kept for the rest of the process;
// or why it cannot be loaded (every call says the same).
const Expected<PngLibrary>& LoadedPngLibrary();

}  // namespace ega
