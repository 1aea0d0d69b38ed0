/*
 * Checks the timing rules for drawing and polling with times passed in as plain seconds, so
 * nothing here waits on a real clock. The blink phases are a function of time alone. The frame
 * schedule remembers the state last presented, so each Presented call sets the ground for the Due
 * calls after it. The poll pacing likewise carries its last activity from one line to the next,
 * and its calls must stay in order of time.
 */
#include "hosts/frame_schedule.h"

#include <gtest/gtest.h>

#include "hosts/poll_pacing.h"

namespace ega {
namespace {

TEST(BlinkPhases, TextBlinksAtAboutTwoHertzAndTheCursorTwiceAsFast) {
  // Over ten seconds, in steps of a millisecond: how often each phase flips.
  int text_flips = 0;
  int cursor_flips = 0;
  BlinkPhases last = BlinkPhasesAt(0.0);
  for (int ms = 1; ms <= 10000; ++ms) {
    const BlinkPhases now = BlinkPhasesAt(ms / 1000.0);
    text_flips += now.text_visible != last.text_visible;
    cursor_flips += now.cursor_shown != last.cursor_shown;
    last = now;
  }
  // Two flips make one blink and the run lasts ten seconds, so 1.875 blinks a second means 37.5
  // flips. The tolerance of 0.1 allows two flips either way, which covers a run that ends partway
  // through a phase.
  EXPECT_NEAR(text_flips / 2.0 / 10.0, 1.875, 0.1);
  EXPECT_NEAR(cursor_flips / 2.0 / 10.0, 3.75, 0.1);
}

TEST(BlinkPhases, NextFlipIsWhereAPhaseChanges) {
  for (double t = 0.0; t < 3.0; t += 0.0371) {
    const double flip = NextBlinkFlipSeconds(t);
    ASSERT_GT(flip, t);
    EXPECT_EQ(BlinkPhasesAt(t), BlinkPhasesAt(flip - 1e-6)) << t;
    EXPECT_NE(BlinkPhasesAt(flip - 1e-6), BlinkPhasesAt(flip + 1e-6)) << t;
  }
}

TEST(FrameSchedule, PresentsOnlyChangesAndNoFasterThanTheRefreshRate) {
  FrameSchedule schedule(50.0);  // a frame every 20 ms
  const FrameState first{1, {}};
  EXPECT_TRUE(schedule.Due(first, 0.0)) << "the first frame";
  schedule.Presented(first, 0.0);
  EXPECT_FALSE(schedule.Due(first, 1.0)) << "nothing changed";

  const FrameState changed{2, {}};
  EXPECT_FALSE(schedule.Due(changed, 0.010)) << "within the refresh period";
  EXPECT_DOUBLE_EQ(schedule.HeldBackUntil(changed, 0.010), 0.020);
  EXPECT_TRUE(schedule.Due(changed, 0.020));
  schedule.Presented(changed, 0.020);
  EXPECT_DOUBLE_EQ(schedule.HeldBackUntil(changed, 0.025), 0.0) << "nothing held back";

  // The first number is still 2, so only the blink phases can make this state due.
  const FrameState blinked{2, {false, true}};
  EXPECT_TRUE(schedule.Due(blinked, 0.5)) << "a blink phase flipped";
  schedule.Presented(blinked, 0.5);

  schedule.RequestRepaint();
  EXPECT_TRUE(schedule.Due(blinked, 0.6)) << "the window needs painting";
  schedule.Presented(blinked, 0.6);
  EXPECT_FALSE(schedule.repaint_requested());
}

// A rest is still short 0.2 s after the last activity and long after 0.3 s. A new picture number,
// a key and the end of a timed wait each start that count again.
TEST(PollPacing, EmptyPollsRestLongerOnlyOnceTheProgramIdles) {
  PollPacing pacing;
  EXPECT_EQ(pacing.RestSeconds(1, 0.0), PollPacing::kBusyRestSeconds);
  EXPECT_EQ(pacing.RestSeconds(1, 0.2), PollPacing::kBusyRestSeconds);
  EXPECT_EQ(pacing.RestSeconds(1, 0.3), PollPacing::kIdleRestSeconds) << "picture unchanged for 0.3 s";
  EXPECT_EQ(pacing.RestSeconds(2, 0.4), PollPacing::kBusyRestSeconds) << "the picture changed";
  EXPECT_EQ(pacing.RestSeconds(2, 0.7), PollPacing::kIdleRestSeconds);
  pacing.KeyArrived(0.8);
  EXPECT_EQ(pacing.RestSeconds(2, 0.81), PollPacing::kBusyRestSeconds) << "a key came";
  EXPECT_EQ(pacing.RestSeconds(2, 1.2), PollPacing::kIdleRestSeconds);
  pacing.TimedWaitEnded(1.3);
  EXPECT_EQ(pacing.RestSeconds(2, 1.4), PollPacing::kBusyRestSeconds) << "a timed wait ended, the picture unchanged";
  EXPECT_EQ(pacing.RestSeconds(2, 1.6), PollPacing::kIdleRestSeconds);
}

}  // namespace
}  // namespace ega
