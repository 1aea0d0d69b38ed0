// How the window puts a frame on the screen. By default through the
// window's own surface, with the scaling done on the processor; on request
// through SDL's renderer, which may use the graphics card.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "console/expected.h"
#include "console/frame.h"

namespace ega {

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows `frame`, its attributes resolved through its palette now.
  virtual void Show(const Frame& frame) = 0;
  // The window's contents were lost (uncovered, shown again): the next
  // Show puts all of the picture on the screen again.
  virtual void ContentsLost() = 0;
  // The window's size changed: the next Show scales the picture afresh.
  virtual void SizeChanged() = 0;
  // The renderer lost its textures (SDL_RENDER_DEVICE_RESET).
  virtual void DeviceReset() {}
};

// The two ways, as EGACOLORS_RENDERER names them.
enum class Presentation {
  kSoftware,  // "software", the default: the window surface, no GL
  kGpu,       // "gpu": SDL's renderer, the graphics card where there is one
};

// The presenter for `window`, or the reason there is none.
Expected<std::unique_ptr<Presenter>> MakePresenter(Presentation presentation, SDL_Window* window);

}  // namespace ega
