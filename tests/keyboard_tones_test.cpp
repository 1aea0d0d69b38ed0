// The type-ahead buffer behind PollKey and the two-deep tone queue.
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/test_support.h"

namespace ega {
namespace {

using testing::ConsoleFixture;

TEST(PollKey, ReturnsKeysInOrderOnePerPoll) {
  ConsoleFixture fixture("key F1\ntext \"a\"\nkey Esc\nwait 2\nkey Shift+F1");
  // Function keys arrive as extended codes, 59 for F1 and 84 for Shift+F1, while Esc counts as an
  // ordinary character, 27.
  EXPECT_EQ(PollKey(), KeyString::Extended(59));
  EXPECT_EQ(PollKey(), KeyString::Char(97));
  EXPECT_EQ(PollKey(), KeyString::Char(27));
  // The script's "wait 2" accounts for exactly two empty polls before Shift+F1 comes through.
  EXPECT_TRUE(PollKey().empty());
  EXPECT_TRUE(PollKey().empty());
  EXPECT_EQ(PollKey(), KeyString::Extended(84));
}

TEST(KeyBuffer, KeepsFifteenKeysAndDropsTheRest) {
  KeyBuffer buffer;
  for (int i = 0; i < 20; ++i) buffer.Push(KeyString::Char(static_cast<std::uint8_t>('a' + i)));
  EXPECT_EQ(buffer.size(), KeyBuffer::kCapacity);
  // Of 'a' to 't', the first fifteen, 'a' to 'o', come back in order; the newest keys are the ones
  // lost.
  for (std::size_t i = 0; i < KeyBuffer::kCapacity; ++i) EXPECT_EQ(buffer.Pop().code(), 'a' + i);
  EXPECT_TRUE(buffer.Pop().empty());
}

TEST(Sound, TwoTonesQueueAndAThirdWaitsForTheFirstToFinish) {
  ConsoleFixture fixture;
  HeadlessHost& host = fixture.host();
  Sound(50, 2);
  Sound(50, 2);
  EXPECT_EQ(host.NowSeconds(), 0.0);  // neither had to wait
  Sound(800, 1);
  EXPECT_DOUBLE_EQ(host.NowSeconds(), 2 / kTicksPerSecond);  // the first beep has ended
  Sound(50, 3);
  // The second beep runs from tick 2 to tick 4, and the 800 tone is queued behind it, so this call
  // waits until tick 4.
  EXPECT_DOUBLE_EQ(host.NowSeconds(), 4 / kTicksPerSecond);
  const std::vector<Tone> expected = {{50, 2}, {50, 2}, {800, 1}, {50, 3}};
  EXPECT_EQ(host.tones(), expected);
}

TEST(Sound, ANegativeDurationRaisesErrorFive) {
  ConsoleFixture fixture;
  try {
    Sound(50, -1);
    FAIL();
  } catch (const FatalConsoleError& error) {
    EXPECT_EQ(error.number(), ErrorNumber::kIllegalFunctionCall);
  }
  // The error comes before the host is given anything to play.
  EXPECT_TRUE(fixture.host().tones().empty());
}

TEST(Delay, WaitsOnTheHostsClock) {
  ConsoleFixture fixture;
  Delay(0.1);
  Delay(0.25);
  EXPECT_DOUBLE_EQ(fixture.host().NowSeconds(), 0.35);
}

}  // namespace
}  // namespace ega
