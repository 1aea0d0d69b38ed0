// The window's picture scaled on the processor: every adapter pixel a sharp
// block of its exact colour, at most one mixed pixel where two blocks meet,
// the same as an exact area average, and only changed rows drawn again.
#include "hosts/sharp_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace ega {
namespace {

// A frame of random attributes under a random palette.
std::unique_ptr<Frame> RandomFrame(unsigned seed) {
  auto frame = std::make_unique<Frame>();
  std::mt19937 random(seed);
  for (auto& attribute : frame->attributes) attribute = static_cast<std::uint8_t>(random() % kAttributeCount);
  for (Rgb& color : frame->palette) {
    color = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  }
  return frame;
}

struct Scaled {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Scaled ScaleOnce(const Frame& frame, int width, int height, const PixelFormat& format = kXrgb8888) {
  SharpScaler scaler(format);
  scaler.Resize(width, height);
  Scaled out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xDEADBEEF)};
  scaler.Scale(frame, out.pixels.data(), width);
  return out;
}

std::uint32_t Xrgb(const Rgb& c) { return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue; }

// How much of output pixel `out` (of `out_size`) picture pixel `in` (of
// `in_size`) covers, from 0 to 1.
double Coverage(int out, int out_size, int in, int in_size) {
  const double start = static_cast<double>(out) * in_size / out_size;
  const double end = static_cast<double>(out + 1) * in_size / out_size;
  const double overlap = std::min(end, in + 1.0) - std::max(start, static_cast<double>(in));
  return std::max(0.0, overlap) / (end - start);
}

// The area average of the picture under output pixel (x, y), one channel.
double ReferenceChannel(const Frame& frame, int width, int height, int x, int y, int shift) {
  double sum = 0;
  for (int py = y * kPixelHeight / height; py < kPixelHeight && py <= (y + 1) * kPixelHeight / height; ++py) {
    const double cover_y = Coverage(y, height, py, kPixelHeight);
    for (int px = x * kPixelWidth / width; px < kPixelWidth && px <= (x + 1) * kPixelWidth / width; ++px) {
      sum += cover_y * Coverage(x, width, px, kPixelWidth) * ((Xrgb(frame.rgb(px, py)) >> shift) & 0xFF);
    }
  }
  return sum;
}

TEST(SharpScaler, EveryOutputPixelIsTheAreaAverageOfThePictureUnderIt) {
  const auto frame = RandomFrame(7);
  struct Size {
    int width, height;
  };
  // The default window, a whole multiple, a large and odd size, and smaller
  // than the picture: sizes at which no block's edge moves.
  for (const Size size : {Size{960, 720}, Size{1280, 700}, Size{1437, 1078}, Size{320, 240}}) {
    const Scaled out = ScaleOnce(*frame, size.width, size.height);
    int worst = 0;
    for (int y = 0; y < size.height; y += 3) {
      for (int x = 0; x < size.width; x += 5) {
        for (const int shift : {0, 8, 16}) {
          const double expected = ReferenceChannel(*frame, size.width, size.height, x, y, shift);
          const int actual = static_cast<int>((out.at(x, y) >> shift) & 0xFF);
          worst = std::max(worst, static_cast<int>(std::ceil(std::abs(actual - expected))));
        }
      }
    }
    EXPECT_LE(worst, 2) << size.width << "x" << size.height;
  }
}

// An output pixel wholly inside one adapter pixel along an axis.
bool Pure(int out, int out_size, int in_size) {
  return out * in_size / out_size == ((out + 1) * in_size - 1) / out_size;
}

// Where the size is no whole multiple of the picture's, a line of output
// pixels crosses from one adapter pixel to the next through at most one
// mixed pixel; every other pixel has its adapter pixel's exact colour.
TEST(SharpScaler, BlocksAreSharpWithAtMostOneMixedPixelAtAnEdge) {
  const auto frame = RandomFrame(11);
  struct Case {
    int width, height;
    bool whole_multiple;
  };
  for (const Case c : {Case{960, 720, false}, Case{1280, 700, true}, Case{1920, 1050, true}, Case{1437, 1078, false}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const Scaled out = ScaleOnce(*frame, c.width, c.height);
    const auto exact = [&](int x, int y) {
      return out.at(x, y) == Xrgb(frame->rgb(x * kPixelWidth / c.width, y * kPixelHeight / c.height));
    };
    int longest_run = 0;
    int mixed = 0;
    for (int y = 0; y < c.height; ++y) {
      if (!Pure(y, c.height, kPixelHeight)) continue;
      for (int x = 0, run = 0; x < c.width; ++x) {
        run = exact(x, y) ? 0 : run + 1;
        mixed += run > 0 ? 1 : 0;
        longest_run = std::max(longest_run, run);
      }
    }
    for (int x = 0; x < c.width; ++x) {
      if (!Pure(x, c.width, kPixelWidth)) continue;
      for (int y = 0, run = 0; y < c.height; ++y) {
        run = exact(x, y) ? 0 : run + 1;
        mixed += run > 0 ? 1 : 0;
        longest_run = std::max(longest_run, run);
      }
    }
    EXPECT_LE(longest_run, 1);
    if (c.whole_multiple) {
      EXPECT_EQ(mixed, 0);
    } else {
      EXPECT_GT(mixed, 0);
    }
  }
}

// Along each axis, at any enlargement, whole or not: every adapter pixel
// keeps a block of whole output pixels, blocks differ by at most one pixel,
// two blocks meet in at most one mixed pixel, and none lies as much as an
// output pixel away from where it falls exactly. Below twice the size this
// needs edges moved (1.16 and 1.83 are the page at 1366x768 and 1920x1080
// on a screen of one device pixel per CSS pixel; 800x600 is the letterbox
// of a 1024x600 screen).
TEST(SharpScaler, EveryAdapterPixelKeepsAWholeBlockAtAnyEnlargement) {
  struct Case {
    int picture, output;
  };
  for (const Case c : {Case{640, 640}, Case{640, 742}, Case{640, 800}, Case{640, 960}, Case{640, 1171},
                       Case{640, 1280}, Case{640, 1408}, Case{640, 1920}, Case{640, 2368}, Case{350, 406},
                       Case{350, 438}, Case{350, 525}, Case{350, 600}, Case{350, 640}, Case{350, 700},
                       Case{350, 1050}, Case{350, 1295}}) {
    SCOPED_TRACE(std::to_string(c.picture) + " -> " + std::to_string(c.output));
    const AxisTaps taps(c.picture, c.output);
    ASSERT_EQ(taps.output_size(), c.output);
    EXPECT_TRUE(taps.at_most_two());
    std::vector<int> whole(c.picture, 0);
    std::vector<int> mixed_after(c.picture, 0);  // mixed pixels between pixel k and k + 1
    std::vector<double> weight_sum(c.picture, 0);
    std::vector<double> moment(c.picture, 0);
    for (int i = 0; i < c.output; ++i) {
      for (const AxisTaps::Tap* tap = taps.begin(i); tap != taps.end(i); ++tap) {
        weight_sum[tap->source] += tap->weight;
        moment[tap->source] += tap->weight * (i + 0.5);
      }
      if (taps.count(i) == 1) ++whole[taps.begin(i)->source];
      if (taps.count(i) == 2) ++mixed_after[taps.begin(i)->source];
    }
    const auto [fewest, most] = std::minmax_element(whole.begin(), whole.end());
    EXPECT_GE(*fewest, 1);
    EXPECT_LE(*most - *fewest, 1);
    EXPECT_LE(*std::max_element(mixed_after.begin(), mixed_after.end()), 1);
    const double scale = static_cast<double>(c.output) / c.picture;
    double farthest = 0;
    for (int k = 0; k < c.picture; ++k) {
      farthest = std::max(farthest, std::abs(moment[k] / weight_sum[k] - (k + 0.5) * scale));
    }
    EXPECT_LT(farthest, 1.0);
  }
}

// The page's canvas takes red, green, blue and alpha bytes: the same
// picture, each channel in its byte, and every pixel opaque, mixed ones too.
TEST(SharpScaler, CanvasPixelsHoldTheSameColoursAndAreOpaque) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "canvas pixels as words are little-endian";
  const auto frame = RandomFrame(5);
  struct Size {
    int width, height;
  };
  // Enlarging with one mixed pixel at most, and shrinking with several taps.
  for (const Size size : {Size{960, 720}, Size{1437, 1078}, Size{320, 240}}) {
    const Scaled xrgb = ScaleOnce(*frame, size.width, size.height, kXrgb8888);
    const Scaled rgba = ScaleOnce(*frame, size.width, size.height, kRgba8888);
    int mismatches = 0;
    for (std::size_t i = 0; i < xrgb.pixels.size(); ++i) {
      const std::uint32_t x = xrgb.pixels[i];
      const std::uint32_t expected = 0xFF000000u | (x & 0xFF) << 16 | (x & 0xFF00) | (x >> 16 & 0xFF);
      if (rgba.pixels[i] == expected) continue;
      if (++mismatches <= 3) ADD_FAILURE() << size.width << "x" << size.height << ": pixel " << i;
    }
    EXPECT_EQ(mismatches, 0) << size.width << "x" << size.height;
  }
}

TEST(SharpScaler, OnlyTheRowsOfAChangeAreDrawnAgain) {
  auto frame = RandomFrame(3);
  SharpScaler scaler(kXrgb8888);
  scaler.Resize(960, 720);
  std::vector<std::uint32_t> pixels(960 * 720);
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 960), (std::vector<RowSpan>{{0, 720}})) << "the first frame";
  EXPECT_TRUE(scaler.Scale(*frame, pixels.data(), 960).empty()) << "the same frame again";

  // A text cell of row 12 (pixel rows 154 to 167) blinks: output rows 316
  // to 345 show those pixel rows, the first and last of them mixed with the
  // rows above and below.
  for (int y = 154; y < 168; ++y) frame->attributes[y * kPixelWidth + 100] ^= 1;
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 960), (std::vector<RowSpan>{{316, 30}}));
  EXPECT_EQ(pixels, ScaleOnce(*frame, 960, 720).pixels) << "drawing the change alone differs from drawing it all";

  frame->palette[5] = {1, 2, 3};
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 960), (std::vector<RowSpan>{{0, 720}})) << "a palette change";
  scaler.Invalidate();
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 960), (std::vector<RowSpan>{{0, 720}})) << "after Invalidate";
  scaler.Resize(800, 600);
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 800), (std::vector<RowSpan>{{0, 600}})) << "after Resize";
}

// Bands of rows in one attribute each, their edges falling inside output
// pixels at most sizes, with the ink of a few glyphs on some of them: the
// title screen's layout.
std::unique_ptr<Frame> BandedFrame() {
  auto frame = RandomFrame(11);
  for (int y = 0; y < kPixelHeight; ++y) {
    const std::uint8_t band = static_cast<std::uint8_t>((y / 7) % 3);
    for (int x = 0; x < kPixelWidth; ++x) frame->attributes[y * kPixelWidth + x] = band;
    if (y >= 100 && y < 160) frame->attributes[y * kPixelWidth + 200 + y] = 9;
  }
  return frame;
}

TEST(SharpScaler, RowsOfOneAttributeGiveTheColoursOfRowsOfMany) {
  // The same picture with every row's first pixel in another attribute of
  // the same colour: no row is of one attribute alone, so all are mixed.
  const auto banded = BandedFrame();
  auto mixed = std::make_unique<Frame>(*banded);
  for (int band = 0; band < 3; ++band) mixed->palette[12 + band] = banded->palette[band];
  for (int y = 0; y < kPixelHeight; ++y) mixed->attributes[y * kPixelWidth] = static_cast<std::uint8_t>(12 + (y / 7) % 3);
  for (const auto& [width, height] : {std::pair{960, 720}, {1920, 1440}, {1440, 1080}, {1437, 1078}, {320, 240}}) {
    EXPECT_EQ(ScaleOnce(*banded, width, height).pixels, ScaleOnce(*mixed, width, height).pixels)
        << width << "x" << height;
  }
}

TEST(SharpScaler, APaletteChangeRedrawsOnlyTheRowsThatHoldTheAttribute) {
  auto frame = BandedFrame();
  SharpScaler scaler(kXrgb8888);
  scaler.Resize(1920, 1440);
  std::vector<std::uint32_t> pixels(1920 * 1440);
  scaler.Scale(*frame, pixels.data(), 1920);
  // Attribute 9 is on picture rows 100 to 159 alone: output rows 411 to
  // 658, the first and last mixed with the rows beside them.
  frame->palette[9] = {1, 2, 3};
  EXPECT_EQ(scaler.Scale(*frame, pixels.data(), 1920), (std::vector<RowSpan>{{411, 248}}));
  EXPECT_EQ(pixels, ScaleOnce(*frame, 1920, 1440).pixels) << "the change alone differs from drawing it all";
  // A band's colour steps, as the title's background does: every third band.
  frame->palette[0] = {200, 100, 50};
  EXPECT_FALSE(scaler.Scale(*frame, pixels.data(), 1920).empty());
  EXPECT_EQ(pixels, ScaleOnce(*frame, 1920, 1440).pixels);
  frame->palette[15] = {9, 9, 9};
  EXPECT_TRUE(scaler.Scale(*frame, pixels.data(), 1920).empty()) << "an attribute no pixel holds";
  // A row drawn afresh after recolouring mixes with its neighbours in their
  // new colours.
  for (int x = 0; x < kPixelWidth; x += 2) frame->attributes[130 * kPixelWidth + x] = 1;
  scaler.Scale(*frame, pixels.data(), 1920);
  EXPECT_EQ(pixels, ScaleOnce(*frame, 1920, 1440).pixels) << "a row changed after a recolouring";
}

// Mixed pixels everywhere: every recoloured one is summed to the same bits
// as scaling the whole picture, enlarged or reduced.
TEST(SharpScaler, RecolouringGivesTheSamePictureAsScalingAgain) {
  for (const auto& [width, height] : {std::pair{960, 720}, {1437, 1078}, {320, 240}}) {
    auto frame = RandomFrame(5);
    SharpScaler scaler(kXrgb8888);
    scaler.Resize(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    scaler.Scale(*frame, pixels.data(), width);
    for (const int attribute : {0, 7, 15}) {
      frame->palette[attribute] = {static_cast<std::uint8_t>(attribute * 9), 200, 33};
      EXPECT_EQ(scaler.Scale(*frame, pixels.data(), width), (std::vector<RowSpan>{{0, height}}));
      EXPECT_EQ(pixels, ScaleOnce(*frame, width, height).pixels) << width << "x" << height << ", attribute " << attribute;
    }
  }
}

// Recoloured runs are filled whole, long and short, at any alignment of
// their ends, and nothing beside a row is written: the pixels between one
// row's end and the next row's start keep what they held. Every band's
// colour steps, so every row is recoloured.
TEST(SharpScaler, RecolouringWritesEveryRowWholeAndNothingBesideIt) {
  for (const auto& [width, height] : {std::pair{1920, 1440}, {1437, 1078}, {960, 720}, {300, 200}}) {
    for (const auto& frame : {BandedFrame(), RandomFrame(13)}) {
      const int pitch = width + 7;
      const std::size_t size = static_cast<std::size_t>(pitch) * height + 1;
      std::vector<std::uint32_t> recoloured(size, 0xDEADBEEF);
      SharpScaler scaler(kXrgb8888);
      scaler.Resize(width, height);
      scaler.Scale(*frame, recoloured.data() + 1, pitch);
      for (int band = 0; band < 3; ++band) frame->palette[band] = {200, 100, static_cast<std::uint8_t>(50 * band)};
      EXPECT_EQ(scaler.Scale(*frame, recoloured.data() + 1, pitch), (std::vector<RowSpan>{{0, height}}));
      std::vector<std::uint32_t> fresh(size, 0xDEADBEEF);
      SharpScaler whole(kXrgb8888);
      whole.Resize(width, height);
      whole.Scale(*frame, fresh.data() + 1, pitch);
      EXPECT_EQ(recoloured, fresh) << width << "x" << height;
    }
  }
}

// A fresh picture is drawn whole straight into the output, its repeated
// rows copied; it must come out as the same frame drawn row by row over
// another picture, in which every row differs, at any scale and pitch.
TEST(SharpScaler, AFreshPictureDrawnWholeIsThePictureDrawnRowByRow) {
  const auto other = RandomFrame(21);
  const std::array<std::unique_ptr<Frame>, 2> frames{BandedFrame(), RandomFrame(8)};
  for (const auto& [width, height] : {std::pair{960, 720}, {700, 400}, {1437, 1078}, {640, 350}, {320, 240}}) {
    for (const auto& frame : frames) {
      const int pitch = width + 7;
      std::vector<std::uint32_t> whole(static_cast<std::size_t>(pitch) * height, 0xDEADBEEF);
      SharpScaler fresh(kXrgb8888);
      fresh.Resize(width, height);
      fresh.Scale(*frame, whole.data(), pitch);
      std::vector<std::uint32_t> by_rows(static_cast<std::size_t>(pitch) * height, 0xDEADBEEF);
      SharpScaler redrawn(kXrgb8888);
      redrawn.Resize(width, height);
      auto unlike = std::make_unique<Frame>(*other);
      for (int i = 0; i < kPixelWidth * kPixelHeight; ++i) {
        if (unlike->attributes[i] == frame->attributes[i]) unlike->attributes[i] ^= 1;
      }
      unlike->palette = frame->palette;
      redrawn.Scale(*unlike, by_rows.data(), pitch);
      EXPECT_EQ(redrawn.Scale(*frame, by_rows.data(), pitch), (std::vector<RowSpan>{{0, height}}));
      EXPECT_EQ(whole, by_rows) << width << "x" << height;
    }
  }
}

// The title's background on the page: its attribute left clear over a
// layer of its colour. Laid over that colour, every pixel comes out as the
// picture drawn in full does, mixed ones within the rounding of their sums
// and of their share of the layer (two steps at most); a step of that
// colour alone draws nothing, and showing every colour again draws the
// picture in full.
TEST(SharpScaler, AClearAttributeShowsTheLayerUnderItsPixels) {
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP() << "canvas pixels as words are little-endian";
  for (const auto& [width, height] : {std::pair{2346, 1759}, {1437, 1078}, {320, 240}}) {
    auto frame = BandedFrame();
    SharpScaler scaler(kRgba8888);
    scaler.Resize(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    scaler.SetClearAttribute(0);
    scaler.Scale(*frame, pixels.data(), width);
    const Scaled full = ScaleOnce(*frame, width, height, kRgba8888);
    const Rgb under = frame->palette[0];
    int clear = 0, mixed = 0, off = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const std::uint32_t alpha = pixels[i] >> 24;
      if (alpha == 0xFF) {
        off += pixels[i] != full.pixels[i];
        continue;
      }
      ++(alpha == 0 ? clear : mixed);
      for (const auto& [shift, channel] : {std::pair{0, under.red}, {8, under.green}, {16, under.blue}}) {
        const int shown = static_cast<int>(pixels[i] >> shift & 0xFF) + (channel * (255 - alpha) + 127) / 255;
        off += std::abs(shown - static_cast<int>(full.pixels[i] >> shift & 0xFF)) > 2;
      }
    }
    EXPECT_EQ(off, 0) << width << "x" << height;
    EXPECT_GT(clear, 0) << width << "x" << height;
    EXPECT_GT(mixed, 0) << width << "x" << height;

    frame->palette[0] = {200, 100, 50};
    EXPECT_TRUE(scaler.Scale(*frame, pixels.data(), width).empty()) << "a step of the clear colour alone";
    scaler.SetClearAttribute(-1);
    EXPECT_FALSE(scaler.Scale(*frame, pixels.data(), width).empty());
    EXPECT_EQ(pixels, ScaleOnce(*frame, width, height, kRgba8888).pixels) << width << "x" << height;
  }
}

}  // namespace
}  // namespace ega
