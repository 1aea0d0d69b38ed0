// The window's sharp scaling on the processor, at the default 960x720:
// a whole frame (what each step of the title screen's colour cycle costs,
// since a palette change recolours every pixel), and a blink flip of a
// text page, where only the rows of the blinking cells are drawn again.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/frame.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sharp_scaler.h"

namespace ega {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 720;

// Scales `frame` at `width` x `height` once per iteration, each time with
// attribute 0 in a new colour, as the title screen's steps change it.
void TimePaletteSteps(benchmark::State& state, Frame& frame, int width, int height) {
  SharpScaler scaler(kXrgb8888);
  scaler.Resize(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  std::uint8_t step = 0;
  for (auto _ : state) {
    frame.palette[0] = Rgb{step, 0, 0};
    ++step;
    benchmark::DoNotOptimize(scaler.Scale(frame, pixels.data(), width).size());
    benchmark::ClobberMemory();
  }
}

void ScaleWholeFrame(benchmark::State& state) {
  auto frame = std::make_unique<Frame>();
  for (std::size_t i = 0; i < frame->attributes.size(); ++i) frame->attributes[i] = static_cast<std::uint8_t>((i / 8) % 16);
  TimePaletteSteps(state, *frame, kWidth, kHeight);
}
BENCHMARK(ScaleWholeFrame)->Unit(benchmark::kMicrosecond);

// The title screen's step: its background (attribute 0) changes colour
// behind a white border and the strokes of its lettering, at the default
// size, 1920x1440 and the letterbox of 1920x1080 fullscreen.
void ScaleBackgroundStep(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto frame = std::make_unique<Frame>();
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      const bool border = x < 5 || x >= kPixelWidth - 5 || y < 5 || y >= kPixelHeight - 5;
      const bool stroke = y >= 40 && y < 200 && x >= 100 && x < 540 && x % 16 < 6;
      if (border || stroke) frame->attributes[static_cast<std::size_t>(y) * kPixelWidth + x] = 15;
    }
  }
  TimePaletteSteps(state, *frame, width, height);
}
BENCHMARK(ScaleBackgroundStep)->Args({960, 720})->Args({1920, 1440})->Args({1440, 1080})->Unit(benchmark::kMicrosecond);

// The first picture of a window: a scaler made, sized and drawing every
// row into a buffer it has never touched, as at start.
void ScaleFirstFrame(benchmark::State& state) {
  auto frame = std::make_unique<Frame>();
  for (std::size_t i = 0; i < frame->attributes.size(); ++i) frame->attributes[i] = static_cast<std::uint8_t>((i / 8) % 16);
  for (auto _ : state) {
    SharpScaler scaler(kXrgb8888);
    scaler.Resize(kWidth, kHeight);
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[static_cast<std::size_t>(kWidth) * kHeight]);
    benchmark::DoNotOptimize(scaler.Scale(*frame, pixels.get(), kWidth).size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ScaleFirstFrame)->Unit(benchmark::kMicrosecond);

// Ten rows of text, a third of their cells blinking.
void ScaleBlinkFlip(benchmark::State& state) {
  HeadlessHost host;
  ScopedConsole scoped(host);
  for (int row = 5; row < 15; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      SetColors(Attribute{column % 3 == 0 ? 16 + 14 : 7}, Attribute{1});
      Locate(row, column);
      PrintText("W", Ending::kNone);
    }
  }
  std::array<std::unique_ptr<Frame>, 2> phases{std::make_unique<Frame>(), std::make_unique<Frame>()};
  RenderFrame(scoped.console(), FrameOptions{.blink_visible = false}, *phases[0]);
  RenderFrame(scoped.console(), FrameOptions{.blink_visible = true}, *phases[1]);
  SharpScaler scaler(kXrgb8888);
  scaler.Resize(kWidth, kHeight);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  scaler.Scale(*phases[0], pixels.data(), kWidth);
  int phase = 0;
  for (auto _ : state) {
    phase ^= 1;
    benchmark::DoNotOptimize(scaler.Scale(*phases[phase], pixels.data(), kWidth).size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ScaleBlinkFlip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ega
