// Plays a script to a program as it polls the keyboard: at most one key per
// poll, waits that let polls find nothing, and the commands that act within
// a poll (snapshots, dumps, printer states, checkpoints). Every host plays
// scripts this way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/key_string.h"
#include "hosts/script/script.h"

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

  explicit ScriptPlayer(std::vector<ScriptCommand> script) : script_(std::move(script)) {}

  // One poll: carries out the commands due within it, then hands the next
  // key to `keys` or lets one poll of a wait pass. False when the script has
  // run out and nothing was handed over.
  bool Poll(const Console& console, KeyBuffer& keys, Actions& actions);

  // True once every command has been played.
  bool finished() const { return next_ >= script_.size() && waits_left_ == 0; }

 private:
  // Carries out commands that act within a poll; false when the script ran out.
  bool RunImmediateCommands(const Console& console, Actions& actions);
  // Moves past the key just handed over.
  void AdvanceKey(const ScriptCommand& command);

  std::vector<ScriptCommand> script_;
  std::size_t next_ = 0;          // next command
  std::size_t next_key_ = 0;      // next key of a kKeys command
  std::int64_t rounds_done_ = 0;  // times a kKeys command's keys have all been handed over
  std::int64_t waits_left_ = 0;   // polls still to find no key
};

}  // namespace ega
