/*
 * Plays a short script through ScriptPlayer one poll at a time and compares the key each poll
 * gives, and the poll each host command runs in, with literal lists.
 */
#include "hosts/script/script_player.h"

#include <gtest/gtest.h>

#include "tests/test_support.h"

namespace ega {
namespace {

// Records the host commands the player hands over, with the poll they came in.
class RecordingActions : public ScriptPlayer::Actions {
 public:
  void RunHostCommand(const ScriptCommand& command, const Console&) override {
    commands.push_back(std::to_string(poll) + ": " + command.path);
  }
  int poll = 0;
  std::vector<std::string> commands;
};

TEST(ScriptPlayer, OneKeyPerPollWaitsAndHostCommandsWhereTheyStand) {
  testing::ConsoleFixture fixture;
  ScriptPlayer player(ParseScript("key F1\nwait 2\nsnap a.png\ntext \"ab\"\ndump b.json\n", "test"));
  RecordingActions actions;
  std::vector<std::string> polls;
  // Poll 1 gives F1, 2 and 3 wait, 4 runs snap and still gives a, 5 gives b, and 6 runs dump and
  // reports the end.
  for (actions.poll = 1; actions.poll <= 6; ++actions.poll) {
    KeyBuffer keys;
    const Expected<bool> more = player.Poll(fixture.console(), keys, actions);
    ASSERT_TRUE(more.ok()) << more.message();
    polls.push_back(!*more ? "end" : keys.empty() ? "-" : keys.Pop().bytes());
  }
  // The explicit length keeps F1's leading zero byte from ending the string.
  EXPECT_EQ(polls, (std::vector<std::string>{std::string("\0;", 2), "-", "-", "a", "b", "end"}));
  EXPECT_EQ(actions.commands, (std::vector<std::string>{"4: a.png", "6: b.json"}));
  EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace ega
