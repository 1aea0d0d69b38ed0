/*
 * Feeds a script to the program one keyboard poll at a time. Each poll first uses up a wait in
 * progress, then runs the commands that take no poll, and then delivers one key or starts the next
 * wait. The position lives in next_ and next_key_ between polls.
 */
#include "hosts/headless/script_player.h"

namespace ega {

bool ScriptPlayer::Poll(const Console& console, KeyBuffer& keys, Actions& actions) {
  if (waits_left_ > 0) {
    --waits_left_;
    return true;
  }
  // True means next_ is at a command with a key or a nonzero wait, so the indexing below stays in
  // range.
  if (!RunImmediateCommands(console, actions)) return false;
  const ScriptCommand& command = script_[next_];
  if (command.kind == ScriptCommand::Kind::kWait) {
    // This poll is the first of the wait: a count of 3 leaves 2.
    waits_left_ = command.count > 0 ? command.count - 1 : 0;
    ++next_;
    return true;
  }
  keys.Push(command.keys[next_key_]);
  if (++next_key_ == command.keys.size()) {
    next_key_ = 0;
    ++next_;
  }
  return true;
}

bool ScriptPlayer::RunImmediateCommands(const Console& console, Actions& actions) {
  for (; next_ < script_.size(); ++next_) {
    const ScriptCommand& command = script_[next_];
    switch (command.kind) {
      case ScriptCommand::Kind::kKeys:
        if (command.keys.empty()) continue;
        return true;
      case ScriptCommand::Kind::kWait:
        if (command.count == 0) continue;
        return true;
      case ScriptCommand::Kind::kProbe:
        command.probe(console);
        break;
      case ScriptCommand::Kind::kPrinter:
      case ScriptCommand::Kind::kSnap:
      case ScriptCommand::Kind::kDump:
        actions.RunHostCommand(command, console);
        break;
    }
  }
  return false;
}

}  // namespace ega
