// Frame composition, from the console's state to the XRGB8888 pixels a
// window uploads, against the floor it cannot beat: a memcpy of a frame of
// the same size. Every iteration of a composition also copies a frame, timed
// apart; `x_memcpy` is the composition's time over the copy's, so that both
// are measured under the same conditions in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/frame.h"
#include "hosts/headless/headless_host.h"
#include "hosts/packed_pixels.h"

namespace ega {
namespace {

constexpr std::size_t kFramePixels = std::size_t{kPixelWidth} * kPixelHeight;
constexpr std::size_t kFrameBytes = kFramePixels * sizeof(std::uint32_t);

// Copies of one whole XRGB frame.
class FrameCopy {
 public:
  FrameCopy() : from_(kFramePixels, 0x00AA5500), to_(kFramePixels) {}
  void Run() {
    std::memcpy(to_.data(), from_.data(), kFrameBytes);
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::uint32_t> from_;
  std::vector<std::uint32_t> to_;
};

class BenchConsole {
 public:
  Console& console() { return scoped_.console(); }

 private:
  HeadlessHost host_;
  ScopedConsole scoped_{host_};
};

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// Times `compose` alone as the benchmark's iteration, and a frame copy right
// after it for the ratio.
template <typename Compose>
void ComposeAgainstMemcpy(benchmark::State& state, Compose compose) {
  FrameCopy copy;
  double compose_seconds = 0.0;
  double copy_seconds = 0.0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    compose();
    const Clock::time_point composed = Clock::now();
    copy.Run();
    const Clock::time_point copied = Clock::now();
    state.SetIterationTime(SecondsBetween(start, composed));
    compose_seconds += SecondsBetween(start, composed);
    copy_seconds += SecondsBetween(composed, copied);
  }
  state.counters["x_memcpy"] = compose_seconds / copy_seconds;
}

// Every cell a printable character in its own attribute byte, half of them
// blinking, and the cursor shown: the text mode at its most expensive.
void FillTextScreen() {
  int cell = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= kColumns; ++column, ++cell) {
      SetColors(Attribute{cell % 32}, Attribute{(cell / 32) % 8});
      Locate(row, column);
      PrintText(std::string(1, static_cast<char>(32 + cell % 224)), Ending::kNone);
    }
  }
  Locate(12, 40, 1);
}

// A picture in all 16 attributes, in blocks of a text cell's size.
void FillGraphicsScreen(Console& console) {
  SetScreenMode(9);
  for (int y = 0; y < kPixelHeight; ++y) {
    std::uint8_t* row = console.plane.writable_row(y);
    for (int x = 0; x < kPixelWidth; ++x) row[x] = static_cast<std::uint8_t>((x / 8 + y / 14 * 3) % 16);
  }
}

void MemcpyFrame(benchmark::State& state) {
  FrameCopy copy;
  for (auto _ : state) copy.Run();
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kFrameBytes));
}
BENCHMARK(MemcpyFrame)->UseRealTime();

// Both blink phases in turn, the cursor drawn in one of them, as the window
// host shows them.
void ComposeTextFrame(benchmark::State& state) {
  BenchConsole bench;
  FillTextScreen();
  auto frame = std::make_unique<Frame>();
  std::vector<std::uint32_t> pixels(kFramePixels);
  bool phase = false;
  ComposeAgainstMemcpy(state, [&] {
    phase = !phase;
    RenderFrame(bench.console(), FrameOptions{.blink_visible = phase, .draw_cursor = phase}, *frame);
    PackFrame(*frame, kXrgb8888, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(ComposeTextFrame)->UseManualTime();

void ComposeGraphicsFrame(benchmark::State& state) {
  BenchConsole bench;
  FillGraphicsScreen(bench.console());
  auto frame = std::make_unique<Frame>();
  std::vector<std::uint32_t> pixels(kFramePixels);
  ComposeAgainstMemcpy(state, [&] {
    RenderFrame(bench.console(), FrameOptions{}, *frame);
    PackFrame(*frame, kXrgb8888, pixels.data());
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(ComposeGraphicsFrame)->UseManualTime();

}  // namespace
}  // namespace ega
