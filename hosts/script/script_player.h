// Plays a script to a program as it polls the keyboard: at most one key per
// poll, waits that let polls find nothing, and the commands that act within
// a poll (snapshots, dumps, printer states, checkpoints). Every host plays
// scripts this way. The commands are taken from their source one at a time,
// as they are reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "console/expected.h"
#include "console/key_string.h"
#include "hosts/script/script.h"
#include "hosts/script/script_source.h"

namespace ega {

class Console;

class ScriptPlayer {
 public:
  // What the run does for the commands that act within a poll: write files,
  // set the simulated printer, look at the console at a checkpoint.
  class Actions {
   public:
    virtual void RunHostCommand(const ScriptCommand& command, const Console& console) = 0;

   protected:
    ~Actions() = default;
  };

  explicit ScriptPlayer(std::unique_ptr<ScriptSource> source) : source_(std::move(source)) {}
  explicit ScriptPlayer(std::vector<ScriptCommand> script)
      : ScriptPlayer(std::make_unique<CommandList>(std::move(script))) {}

  // One poll: carries out the commands due within it, then hands the next
  // key to `keys` or lets one poll of a wait pass. False when the script has
  // run out and nothing was handed over. It fails, naming the source and
  // the line, for a line of the source that cannot be read.
  Expected<bool> Poll(const Console& console, KeyBuffer& keys, Actions& actions);

  // How many more polls of the wait in progress are to find no key.
  std::int64_t waits_left() const { return waits_left_; }
  // Lets the rest of the wait in progress pass at once.
  void SkipWaits() { waits_left_ = 0; }

  // True once every command has been played.
  bool finished() const { return ended_ && !current_ && waits_left_ == 0; }

 private:
  // Carries out commands that act within a poll until one that hands over
  // keys or waits is current; false when the script ran out.
  bool RunImmediateCommands(const Console& console, Actions& actions);
  // Moves past the key just handed over.
  void AdvanceKey();

  std::unique_ptr<ScriptSource> source_;
  std::optional<ScriptCommand> current_;  // the command being played
  bool ended_ = false;                    // the source has no more commands
  std::size_t next_key_ = 0;              // next key of a kKeys command
  std::int64_t rounds_done_ = 0;          // times a kKeys command's keys have all been handed over
  std::int64_t waits_left_ = 0;           // polls still to find no key
};

}  // namespace ega
