#include "hosts/display_geometry.h"

#include <gtest/gtest.h>

namespace ega {
namespace {

TEST(DisplayGeometry, PictureKeepsTheMonitorsShapeCentredInTheWindow) {
  struct Case {
    int width, height;
    PixelRect expected;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      // the default window: no bars
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars at the sides
      {1200, 600, {200, 0, 800, 600}},
      {800, 800, {0, 100, 800, 600}},  // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},    // an odd pixel left over
      {1, 1, {0, 0, 1, 1}},
      {0, 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(LetterboxRect(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(DisplayGeometry, SharpScalingEnlargesByWholeFactorsToAtLeastTheTarget) {
  struct Case {
    int width, height;
    PrescaleFactors expected;
  };
  const Case cases[] = {
      {960, 720, {2, 3}},   // 1.5 x 2.06
      {640, 350, {1, 1}},   // the picture's own size
      {1280, 700, {2, 2}},  // whole factors need no smoothing
      {1440, 1080, {3, 4}},
      {320, 240, {1, 1}},  // smaller than the picture
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SharpPrescale({0, 0, c.width, c.height}), c.expected) << c.width << "x" << c.height;
  }
}

TEST(DisplayGeometry, DefaultWindowIsTheLargest4By3SizeThatFitsASmallScreen) {
  struct Case {
    int usable_width, usable_height;
    WindowSize expected;
  };
  const Case cases[] = {
      {1920, 1080, {960, 720}},  // room enough: the default
      {960, 720, {960, 720}},
      {1024, 600, {800, 600}},  // a netbook's screen
      {1366, 700, {933, 700}},  // a laptop's, less its panel
      {959, 1000, {959, 719}},  // a narrow one
      {0, 0, {960, 720}},       // nothing known of the display
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultWindowSize(c.usable_width, c.usable_height), c.expected) << c.usable_width << "x" << c.usable_height;
  }
}

}  // namespace
}  // namespace ega
