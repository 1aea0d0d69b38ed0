// Where a script's commands come from as it plays, one at a time: a list
// made in memory (tests, checkpoints between lines), or a file read as it
// plays (see hosts/posix/script_file.h).
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "hosts/script/script.h"

namespace ega {

class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // The next command, or nothing once the script has ended. Throws
  // ScriptError for a line it cannot read.
  virtual std::optional<ScriptCommand> Next() = 0;
};

// Commands already made, handed over in order.
class CommandList : public ScriptSource {
 public:
  explicit CommandList(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}
  std::optional<ScriptCommand> Next() override {
    if (next_ >= commands_.size()) return std::nullopt;
    return std::move(commands_[next_++]);
  }

 private:
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
};

}  // namespace ega
