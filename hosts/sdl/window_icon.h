// The program's own icon on its window, for task bars and window switchers.
// Its images are drawn at build time from the adapter's colour table
// (tools/icon_gen.cpp) and compiled in: nothing is read at run time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>

namespace ega {

// One square image of the icon: size x size opaque pixels, 0xAARRGGBB, row
// by row from the top left.
struct WindowIconImage {
  int size = 0;
  const std::uint32_t* argb = nullptr;
};

// Every image, smallest first.
std::span<const WindowIconImage> WindowIconImages();

// Gives `window` the icon: on X11 every image, so that each place picks the
// size it shows; elsewhere the largest, which SDL scales.
void SetWindowIcon(SDL_Window* window);

}  // namespace ega
