#include "hosts/script/script_player.h"

namespace ega {

bool ScriptPlayer::Poll(const Console& console, KeyBuffer& keys, Actions& actions) {
  if (waits_left_ > 0) {
    --waits_left_;
    return true;
  }
  if (!RunImmediateCommands(console, actions)) return false;
  const ScriptCommand& command = script_[next_];
  if (command.kind == ScriptCommand::Kind::kWait) {
    waits_left_ = command.count > 0 ? command.count - 1 : 0;
    ++next_;
    return true;
  }
  keys.Push(command.keys[next_key_]);
  AdvanceKey(command);
  return true;
}

void ScriptPlayer::AdvanceKey(const ScriptCommand& command) {
  if (++next_key_ < command.keys.size()) return;
  next_key_ = 0;
  if (++rounds_done_ < command.repeat) return;
  rounds_done_ = 0;
  ++next_;
}

bool ScriptPlayer::RunImmediateCommands(const Console& console, Actions& actions) {
  for (; next_ < script_.size(); ++next_) {
    const ScriptCommand& command = script_[next_];
    switch (command.kind) {
      case ScriptCommand::Kind::kKeys:
        if (command.keys.empty() || command.repeat <= 0) continue;
        return true;
      case ScriptCommand::Kind::kWait:
        if (command.count == 0) continue;
        return true;
      case ScriptCommand::Kind::kPrinter:
      case ScriptCommand::Kind::kSnap:
      case ScriptCommand::Kind::kDump:
      case ScriptCommand::Kind::kCheckpoint:
        actions.RunHostCommand(command, console);
        break;
    }
  }
  return false;
}

}  // namespace ega
