// The window's sharp scaling on the processor, at the default 960x720:
// a whole frame (what each step of the title screen's colour cycle costs,
// since a palette change recolours every pixel), and a blink flip of a
// text page, where only the rows of the blinking cells are drawn again;
// the title screen's own steps at the window's sizes, with the picture read
// from another processor after each, as the window system reads it.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "app/title_screen.h"
#include "console/color.h"
#include "console/console.h"
#include "console/console_state.h"
#include "console/frame.h"
#include "console/graphics.h"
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

// The title screen as it draws itself: border, prompt, logotype, the mark.
std::unique_ptr<Frame> TitlePicture() {
  HeadlessHost host;
  ScopedConsole scoped(host);
  SetScreenMode(9);
  SetTextSize(80, 43);
  SetPaletteEntry(Attribute{1}, ColorNumber{63});
  SetColors({}, ColorNumber{8});
  PlotCircle(172, 323, 9, Attribute{1});
  SetColors(Attribute{1});
  Locate(41, 22);
  PrintText("e");
  Locate(41, 25);
  PrintText("Made by the egacolors developers");
  for (int inset = 0; inset < 5; ++inset) PlotRectangle(inset, inset, 639 - inset, 349 - inset, Attribute{1});
  Locate(2, 33);
  PrintText("Press any key...");
  for (std::span<const title::Stroke> line : title::LogoLines()) {
    for (const title::Stroke& stroke : line) title::DrawStroke(stroke);
  }
  auto frame = std::make_unique<Frame>();
  RenderFrame(scoped.console(), FrameOptions{}, *frame);
  return frame;
}

// Copies the picture out on another processor each time it is asked, as
// the window system copies the window's shared memory into its screen, so
// that each step finds the picture's lines where the window finds them: in
// the other processor's cache or in memory, not in its own.
class OtherProcessorReader {
 public:
  // Holds the calling thread to the processor it is on, for as long as
  // the reader lives, and reads on another.
  OtherProcessorReader(const std::uint32_t* pixels, std::size_t count) : pixels_(pixels), copy_(count) {
    sched_getaffinity(0, sizeof allowed_, &allowed_);
    cpu_set_t here;
    CPU_ZERO(&here);
    CPU_SET(sched_getcpu(), &here);
    cpu_set_t elsewhere = allowed_;
    CPU_CLR(sched_getcpu(), &elsewhere);
    if (CPU_COUNT(&elsewhere) > 0) pthread_setaffinity_np(pthread_self(), sizeof here, &here);
    thread_ = std::thread([this, elsewhere] {
      if (CPU_COUNT(&elsewhere) > 0) pthread_setaffinity_np(pthread_self(), sizeof elsewhere, &elsewhere);
      Run();
    });
  }
  ~OtherProcessorReader() {
    turn_.store(kEnd);
    thread_.join();
    pthread_setaffinity_np(pthread_self(), sizeof allowed_, &allowed_);
  }
  void ReadAll() {
    turn_.store(kRead);
    while (turn_.load() == kRead) {
    }
  }

 private:
  static constexpr int kIdle = 0, kRead = 1, kEnd = 2;
  void Run() {
    for (;;) {
      const int turn = turn_.load();
      if (turn == kEnd) return;
      if (turn != kRead) continue;
      std::memcpy(copy_.data(), pixels_, copy_.size() * sizeof(std::uint32_t));
      turn_.store(kIdle);
    }
  }
  const std::uint32_t* pixels_;
  std::vector<std::uint32_t> copy_;
  cpu_set_t allowed_;
  std::atomic<int> turn_{kIdle};
  std::thread thread_;
};

// The title screen's steps at the default size, 1920x1440 and 1920x1080
// fullscreen (its letterbox, 1440x1080). Run it on two processors or more
// (taskset -c 9,10): on one, the copy shares the scaler's cache.
void ScaleTitleStep(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  auto frame = TitlePicture();
  SharpScaler scaler(kXrgb8888);
  scaler.Resize(width, height);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  scaler.Scale(*frame, pixels.data(), width);
  OtherProcessorReader reader(pixels.data(), pixels.size());
  int color = 8;
  for (auto _ : state) {
    frame->palette[0] = ColorNumberToRgb(ColorNumber{color});
    color = color == 62 ? 8 : color + 1;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(scaler.Scale(*frame, pixels.data(), width).size());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    reader.ReadAll();
  }
}
BENCHMARK(ScaleTitleStep)
    ->Args({960, 720})
    ->Args({1920, 1440})
    ->Args({1440, 1080})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
