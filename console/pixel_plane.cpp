#include "console/pixel_plane.h"

#include <cstdlib>
#include <new>

namespace ega {

// calloc, unlike a value-initialised array, knows that a block this large
// comes straight from the system, zeroed, and leaves its pages untouched.
PixelPlane::PixelPlane() : pixels_(static_cast<std::uint8_t*>(std::calloc(kBytes, 1))) {
  if (pixels_ == nullptr) throw std::bad_alloc();
}

PixelPlane::~PixelPlane() { std::free(pixels_); }

}  // namespace ega
