#include "hosts/square_wave.h"

#include <gtest/gtest.h>

#include <vector>

namespace ega {
namespace {

constexpr int kRateHz = 48000;
constexpr std::int16_t kAmplitude = 1000;

std::vector<std::int16_t> Play(const std::vector<Tone>& tones, std::size_t count) {
  SquareWave wave(kRateHz, kAmplitude);
  for (const Tone& tone : tones) wave.Queue(tone);
  std::vector<std::int16_t> samples(count);
  // In pieces of an odd size, as a sound device asks for them.
  for (std::size_t at = 0; at < count; at += 997) wave.Render(samples.data() + at, std::min<std::size_t>(997, count - at));
  return samples;
}

// Where sound starts and ends, and the lengths of its half-waves.
struct Shape {
  std::size_t first = 0;
  std::size_t end = 0;
  std::vector<std::size_t> half_waves;
  std::size_t silent_inside = 0;  // zero samples between first and end
};

Shape ShapeOf(const std::vector<std::int16_t>& samples) {
  Shape shape;
  std::size_t i = 0;
  while (i < samples.size() && samples[i] == 0) ++i;
  shape.first = i;
  shape.end = i;
  for (std::size_t j = i; j < samples.size(); ++j) {
    if (samples[j] != 0) shape.end = j + 1;
  }
  for (std::size_t j = shape.first; j < shape.end;) {
    if (samples[j] == 0) {
      ++shape.silent_inside;
      ++j;
      continue;
    }
    std::size_t k = j;
    while (k < shape.end && samples[k] == samples[j]) ++k;
    shape.half_waves.push_back(k - j);
    j = k;
  }
  return shape;
}

TEST(SquareWave, ToneStartsHighAndEndsOnAWholeHalfWave) {
  // 1000 Hz for 4 ticks: 10549 samples, 439.5 half-waves of 24; the last
  // one is played out, so the tone lasts 440 half-waves.
  const std::vector<std::int16_t> samples = Play({{1000, 4}}, 20000);
  const Shape shape = ShapeOf(samples);
  EXPECT_EQ(shape.first, 0u);
  EXPECT_EQ(samples[0], kAmplitude);
  EXPECT_EQ(shape.end, 440u * 24u);
  EXPECT_EQ(shape.silent_inside, 0u);
  for (std::size_t length : shape.half_waves) ASSERT_EQ(length, 24u);
}

TEST(SquareWave, ToneEndingOnAHalfWaveEdgeStopsThere) {
  // 50 Hz for 0.1 s is exactly ten half-waves of 480 samples.
  const Shape shape = ShapeOf(Play({{50, 1.82}}, 10000));
  EXPECT_EQ(shape.end, 4800u);
  EXPECT_EQ(shape.half_waves.size(), 10u);
}

TEST(SquareWave, QueuedTonesFollowEachOtherWithoutGapOrExtraEdge) {
  const Shape shape = ShapeOf(Play({{1000, 4}, {1500, 4}}, 40000));
  EXPECT_EQ(shape.silent_inside, 0u);
  // 10549 samples of 1000 Hz, then 10549 of 1500 Hz, the last half-wave
  // played out.
  EXPECT_GE(shape.end, 2u * 10549u);
  EXPECT_LT(shape.end, 2u * 10549u + 16u);
  std::size_t edge_waves = 0;
  for (std::size_t length : shape.half_waves) {
    if (length != 24 && length != 16) ++edge_waves;
  }
  // Only the half-wave across the change of pitch has another length.
  EXPECT_LE(edge_waves, 1u);
  EXPECT_EQ(shape.half_waves.front(), 24u);
  EXPECT_EQ(shape.half_waves.back(), 16u);
}

TEST(SquareWave, UnplayableFrequenciesAreRestsOfTheirLength) {
  struct Case {
    const char* name;
    int frequency_hz;
  };
  for (const Case& c : {Case{"frequency 0", 0}, Case{"above half the sample rate", 32767}}) {
    // Two ticks of rest (5275 samples), then a tone on a fresh cycle.
    const std::vector<std::int16_t> samples = Play({{c.frequency_hz, 2}, {1000, 1}}, 20000);
    const Shape shape = ShapeOf(samples);
    EXPECT_EQ(shape.first, 5275u) << c.name;
    EXPECT_EQ(samples[shape.first], kAmplitude) << c.name;
  }
}

TEST(SquareWave, ToneOfNoDurationIsSkipped) {
  EXPECT_EQ(ShapeOf(Play({{800, 0}, {1000, 1}}, 5000)).first, 0u);
}

TEST(SquareWave, IdleOnceEverythingHasBeenPlayed) {
  SquareWave wave(kRateHz, kAmplitude);
  EXPECT_TRUE(wave.idle());
  wave.Queue({800, 1});
  EXPECT_FALSE(wave.idle());
  std::vector<std::int16_t> samples(4000);
  wave.Render(samples.data(), samples.size());
  EXPECT_TRUE(wave.idle());
  EXPECT_EQ(samples.back(), 0);
}

}  // namespace
}  // namespace ega
