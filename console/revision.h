// How a layer of the picture tells that it changed. Each layer that holds
// part of what the screen shows (the palette, the text screen, the pixel
// plane) keeps one of these privately and moves it on in its own mutators;
// nothing outside the layer can, so a statement never has to remember to.
// The console's revision adds the layers' up.
#pragma once

#include <cstdint>

namespace ega {

class Revision {
 public:
  std::uint64_t count() const { return count_; }
  // A mutator of the layer has changed, or may have changed, what it shows.
  void Advance() { ++count_; }

 private:
  std::uint64_t count_ = 0;
};

}  // namespace ega
