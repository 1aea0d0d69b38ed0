// The drawing statements against the floor they cannot beat: a flood fill
// of the whole empty screen against a plain memset of the same plane, and
// the graphics tutorial's circle and triangle.
#include <benchmark/benchmark.h>

#include <cstring>

#include "console/console_state.h"
#include "console/graphics.h"
#include "hosts/headless/headless_host.h"

namespace ega {
namespace {

// A console in the graphics mode for one benchmark.
class GraphicsConsole {
 public:
  GraphicsConsole() { SetScreenMode(9); }
  Console& console() { return scoped_.console(); }

 private:
  HeadlessHost host_;
  ScopedConsole scoped_{host_};
};

void MemsetPlane(benchmark::State& state) {
  GraphicsConsole screen;
  std::uint8_t* pixels = screen.console().plane.writable_row(0);
  int attribute = 0;
  for (auto _ : state) {
    std::memset(pixels, attribute, kPixelWidth * kPixelHeight);
    attribute ^= 1;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixelWidth * kPixelHeight);
}
BENCHMARK(MemsetPlane);

// Every pixel is reached and painted in every round: the border attribute
// is on no pixel, and the paint alternates so each round changes them all.
void FloodFillWholeScreen(benchmark::State& state) {
  GraphicsConsole screen;
  int paint = 1;
  for (auto _ : state) {
    FloodFill(320, 175, Attribute{paint}, Attribute{15});
    paint ^= 3;
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixelWidth * kPixelHeight);
}
BENCHMARK(FloodFillWholeScreen);

// A large region whose rows never span the screen: the inside of a circle
// cut off by the top and bottom edges, run by run.
void FloodFillInsideLargeCircle(benchmark::State& state) {
  GraphicsConsole screen;
  PlotCircle(320, 175, 300, Attribute{15});
  int paint = 1;
  for (auto _ : state) {
    FloodFill(320, 175, Attribute{paint}, Attribute{15});
    paint ^= 3;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FloodFillInsideLargeCircle);

void TutorialCircle(benchmark::State& state) {
  GraphicsConsole screen;
  for (auto _ : state) {
    PlotCircle(450, 100, 75, Attribute{4});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TutorialCircle);

// Outline and fill; from the second round on the fill repaints its region.
void TutorialTriangle(benchmark::State& state) {
  GraphicsConsole screen;
  for (auto _ : state) {
    PlotCommands("C11 BM150,185 G100 R200 H100 BD10 P5,11");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(TutorialTriangle);

}  // namespace
}  // namespace ega
