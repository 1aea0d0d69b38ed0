/*
 * Each poll ends in one of three ways: a key is pushed, a wait uses it up, or the script has run
 * out. Host commands on the way are run within the same poll. The command in progress stays in
 * current_ between polls.
 */
#include "hosts/script/script_player.h"

namespace ega {

Expected<bool> ScriptPlayer::Poll(const Console& console, KeyBuffer& keys, Actions& actions) {
  if (waits_left_ > 0) {
    --waits_left_;
    return true;
  }
  bool have_command = false;
  // The source reads its lines as they are reached; the parser's error for
  // a bad one becomes this poll's failure.
  try {
    have_command = RunImmediateCommands(console, actions);
  } catch (const ScriptError& error) {
    return Failure{error.what()};
  }
  if (!have_command) return false;
  if (current_->kind == ScriptCommand::Kind::kWait) {
    // This poll is the first of the wait: a count of 3 leaves 2.
    waits_left_ = current_->count - 1;
    current_.reset();
    return true;
  }
  keys.Push(current_->keys[next_key_]);
  AdvanceKey();
  return true;
}

// Two keys with repeat 2 go out as a, b, a, b before the command is dropped.
void ScriptPlayer::AdvanceKey() {
  if (++next_key_ < current_->keys.size()) return;
  next_key_ = 0;
  if (++rounds_done_ < current_->repeat) return;
  rounds_done_ = 0;
  current_.reset();
}

bool ScriptPlayer::RunImmediateCommands(const Console& console, Actions& actions) {
  for (;; current_.reset()) {
    if (!current_ && !ended_) current_ = source_->Next();
    if (!current_) {
      ended_ = true;
      return false;
    }
    switch (current_->kind) {
      case ScriptCommand::Kind::kKeys:
        // Poll indexes the keys unchecked, so an empty list must not get through; `continue` still
        // resets current_.
        if (current_->keys.empty() || current_->repeat <= 0) continue;
        return true;
      case ScriptCommand::Kind::kWait:
        if (current_->count <= 0) continue;
        return true;
      case ScriptCommand::Kind::kPrinter:
      case ScriptCommand::Kind::kSnap:
      case ScriptCommand::Kind::kDump:
      case ScriptCommand::Kind::kCheckpoint:
        actions.RunHostCommand(*current_, console);
        break;
    }
  }
}

}  // namespace ega
