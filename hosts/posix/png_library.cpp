/*
 * Opens libpng at run time and gathers the addresses of its functions in one table, through which
 * the picture writer calls it. Load builds the shared object's name, opens it and looks up each
 * function, failing as a whole if one is missing. LoadedPngLibrary runs Load once and hands out
 * that single result, success or failure.
 */
#include "hosts/posix/png_library.h"

#include <dlfcn.h>

#include <string>

namespace ega {
namespace {

// The library of the libpng whose header the program was built with, by
// its shared object name: libpng16.so.16 for 1.6.
std::string PngLibraryName() {
  return "libpng" + std::to_string(PNG_LIBPNG_VER_MAJOR) + std::to_string(PNG_LIBPNG_VER_MINOR) + ".so." +
         std::to_string(PNG_LIBPNG_VER_SONUM);
}

// Sets `function` to the library's `name`; false when it lacks it.
template <class Function>
bool Bind(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

Expected<PngLibrary> Load() {
  const std::string name = PngLibraryName();
  // The handle is never closed, because the addresses in the table hold only while the library
  // stays mapped.
  void* library = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror clears its message when read, so it is called once and the result kept.
    const char* reason = dlerror();
    return Failure{reason != nullptr ? reason : "cannot load " + name};
  }
  PngLibrary png{};
  const bool bound = Bind(library, "png_create_write_struct", png.create_write_struct) &&
                     Bind(library, "png_create_info_struct", png.create_info_struct) &&
                     Bind(library, "png_destroy_write_struct", png.destroy_write_struct) &&
                     Bind(library, "png_set_longjmp_fn", png.set_longjmp_fn) &&
                     Bind(library, "png_set_write_fn", png.set_write_fn) &&
                     Bind(library, "png_get_io_ptr", png.get_io_ptr) && Bind(library, "png_set_IHDR", png.set_IHDR) &&
                     Bind(library, "png_set_PLTE", png.set_PLTE) && Bind(library, "png_set_pHYs", png.set_pHYs) &&
                     Bind(library, "png_write_info", png.write_info) &&
                     Bind(library, "png_write_image", png.write_image) && Bind(library, "png_write_end", png.write_end);
  if (!bound) return Failure{name + " lacks a function that writing a picture needs"};
  return png;
}

}  // namespace

const Expected<PngLibrary>& LoadedPngLibrary() {
  // A local static is initialized once, even when threads arrive together; a failed load is kept
  // too and not tried again.
  static const Expected<PngLibrary> library = Load();
  return library;
}

}  // namespace ega
