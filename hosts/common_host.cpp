#include "hosts/common_host.h"

#include <algorithm>
#include <cstdio>

#include "console/errors.h"
#include "hosts/printer/not_connected_port.h"
#include "hosts/printer/waiting_port.h"

namespace ega {
namespace {

int BlinkIndex(const BlinkPhases& phases) { return (phases.text_visible ? 1 : 0) + (phases.cursor_shown ? 2 : 0); }

bool SameFrame(const Frame& a, const Frame& b) { return a.attributes == b.attributes && a.palette == b.palette && a.text == b.text; }

}  // namespace

CommonHost::CommonHost(HostSettings settings, Timing timing, double refresh_hz)
    : timing_(timing),
      record_(std::move(settings.exit_files), std::move(settings.record_writer), settings.end_signal_count),
      printer_(settings.printer ? std::move(settings.printer) : std::make_unique<NotConnectedPort>(StandardErrorSink())),
      simulated_(dynamic_cast<SimulatedPrinter*>(printer_.get())),
      pending_end_signal_(settings.pending_end_signal),
      schedule_(refresh_hz) {
  // A run on a virtual clock has only its script for a keyboard, even an empty one.
  if (!settings.script && timing_ == Timing::kVirtual) {
    settings.script = std::make_unique<CommandList>(std::vector<ScriptCommand>{});
  }
  if (settings.script) script_.emplace(std::move(settings.script));
  if (simulated_ != nullptr) record_.set_printer(simulated_);
  if (auto* waiting = dynamic_cast<WaitingPort*>(printer_.get())) {
    waiting->set_while_waiting([this] { WhilePrinterWaits(); });
  }
}

CommonHost::~CommonHost() = default;

// ---- Waiting points --------------------------------------------------------

void CommonHost::PollEvents(const Console& console, KeyBuffer& keys) {
  ++polls_;
  printer_target_ = TargetFor(console, keys);
  PumpEvents(TargetFor(console, keys));
  EndIfAsked();
  PlayScript(console, keys);
  if (timing_ == Timing::kVirtual) {
    if (!keys.empty()) last_wait_mark_.reset();
    if (keys.empty() && script_) PassIdleWait(console);
    return;
  }
  const double now = Clock();
  Tick(now);
  PresentIfDue(console, now);
  if (!keys.empty()) {
    pacing_.KeyArrived(now);
    return;
  }
  const FrameState state{console.revision(), blink_.RelevantPhases(console, now)};
  // A script's waits count polls, so they keep the short rest.
  const double rest = script_ ? PollPacing::kBusyRestSeconds : pacing_.RestSeconds(console.revision(), now);
  // The printer's job ends at a poll once its output has stopped for a while.
  const double wake = std::min({now + rest, NextPictureChange(state, blink_.parts(console).any(), now),
                                printer_->IdleDeadline()});
  SleepUntil(wake, TargetFor(console, keys));
  EndIfAsked();
}

void CommonHost::WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) {
  printer_target_ = TargetFor(console, keys);
  if (timing_ == Timing::kVirtual) {
    EndIfAsked();
    SleepUntil(deadline_seconds, TargetFor(console, keys));
    return;
  }
  for (;;) {
    PumpEvents(TargetFor(console, keys));
    EndIfAsked();
    const double now = Clock();
    Tick(now);
    PresentIfDue(console, now);
    if (now >= deadline_seconds) {
      pacing_.TimedWaitEnded(now);
      return;
    }
    const FrameState state{console.revision(), blink_.RelevantPhases(console, now)};
    const double wake =
        std::min(deadline_seconds, NextPictureChange(state, blink_.parts(console).any(), now));
    SleepUntil(wake, TargetFor(console, keys));
  }
}

// A printer port waits inside a print statement (for a busy device, for
// lp): the events that come meanwhile are handled as at a waiting point, and
// an end signal or a closed window ends the wait, and the program.
void CommonHost::WhilePrinterWaits() {
  PumpEvents(printer_target_);
  EndIfAsked();
}

void CommonHost::PlayTone(const Tone& tone) {
  record_.LogTone(tone);
  StartTone(tone);
}

EventTarget CommonHost::TargetFor(const Console& console, KeyBuffer& keys) {
  return {&console, script_ ? &typed_during_script_ : &keys};
}

void CommonHost::PlayScript(const Console& console, KeyBuffer& keys) {
  if (!script_) return;
  const Expected<bool> more = script_->Poll(console, keys, *this);
  if (!more) {
    // The script changed since it was read through, or cannot be read now.
    std::fprintf(stderr, "egacolors: %s\n", more.message().c_str());
    throw ProgramExit{kBadScriptStatus};
  }
  if (*more) return;
  script_.reset();
  if (timing_ == Timing::kVirtual) {
    std::fprintf(stderr, "egacolors: the script ended while the program waits for a key\n");
    throw ProgramExit{kScriptRanOutStatus};
  }
  while (!typed_during_script_.empty()) keys.Push(typed_during_script_.Pop());
}

// On a virtual clock the polls of a wait take no time. Once the program
// does nothing between two of them (its picture, its clock and its tones
// stay as they were), it only polls for a key and every further poll would
// find it the same: the rest of the wait passes at once, without making
// them, however long it is.
void CommonHost::PassIdleWait(const Console& console) {
  const WaitMark mark{console.revision(), record_.tones().total(), Clock()};
  if (last_wait_mark_ == mark) script_->SkipWaits();
  last_wait_mark_ = mark;
}

void CommonHost::RunHostCommand(const ScriptCommand& command, const Console& console) {
  switch (command.kind) {
    // A signal while the file was written ends the run at once.
    case ScriptCommand::Kind::kSnap:
      record_.Snap(console, command.path);
      EndIfAsked();
      break;
    case ScriptCommand::Kind::kDump:
      record_.Dump(console, command.path);
      EndIfAsked();
      break;
    case ScriptCommand::Kind::kPrinter:
      // Runs are refused printer lines unless their printer is simulated.
      if (simulated_ != nullptr) simulated_->Set(command.printer_status, command.count);
      break;
    case ScriptCommand::Kind::kCheckpoint:
      Checkpoint(command.count, console);
      break;
    case ScriptCommand::Kind::kKeys:
    case ScriptCommand::Kind::kWait:
      break;
  }
}

// A window closed, or a signal: a window ends as its user asked, with
// status 0; a run on a virtual clock is a batch job that did not finish,
// and ends with 128 and the signal's number, as the shell reports a signal.
void CommonHost::EndIfAsked() const {
  if (quit_requested_) throw ProgramExit{0};
  if (const int signal = EndSignal(); signal != 0) {
    throw ProgramExit{timing_ == Timing::kVirtual ? kSignalStatusBase + signal : 0};
  }
}

// ---- The end ---------------------------------------------------------------

void CommonHost::ProgramEnded(int status, const Console& console) {
  printer_target_ = EventTarget{};
  record_.WriteExitFiles(console);
  if (timing_ == Timing::kVirtual) return;
  auto ended = std::make_unique<EndedPicture>();
  ended->blinks = WhatBlinks(console).any();
  for (int index = 0; index < 4; ++index) {
    const BlinkPhases phases{(index & 1) != 0, (index & 2) != 0};
    RenderFrame(console, FrameOptionsFor(phases), ended->frames[index]);
  }
  ended->snapshot = SnapshotFrame(console);
  ended_ = std::move(ended);
  ShowEnded(status);
  RequestRepaint();
}

int CommonHost::Finish(const ProgramResult& result) {
  const int status = record_.Finish(result);
  AfterProgram();
  return status;
}

void CommonHost::WaitForDismissal() {
  if (!ended_) return;
  const EventTarget nowhere;
  while (!quit_requested_ && !dismissed_ && EndSignal() == 0) {
    PumpEvents(nowhere);
    if (quit_requested_ || dismissed_ || EndSignal() != 0) break;
    const double now = Clock();
    Tick(now);
    PresentEndedIfDue(now);
    const BlinkPhases phases = ended_->blinks ? BlinkPhasesAt(now) : BlinkPhases{};
    SleepUntil(NextPictureChange(FrameState{0, phases}, ended_->blinks, now), nowhere);
  }
}

std::optional<Frame> CommonHost::SnapshotNow(const EventTarget& target) const {
  if (target.console != nullptr) return SnapshotFrame(*target.console);
  if (ended_) return ended_->snapshot;
  return std::nullopt;
}

// ---- Presenting ------------------------------------------------------------

double CommonHost::NextPictureChange(const FrameState& state, bool blinks, double now_seconds) const {
  double next = std::numeric_limits<double>::infinity();
  if (blinks) next = std::min(next, NextBlinkFlipSeconds(now_seconds));
  if (const double held = schedule_.HeldBackUntil(state, now_seconds); held > 0.0) next = std::min(next, held);
  return std::min(next, NextOwnDeadline());
}

void CommonHost::PresentIfDue(const Console& console, double now_seconds) {
  const BlinkPhases phases = blink_.RelevantPhases(console, now_seconds);
  const FrameState state{console.revision(), phases};
  if (!schedule_.Due(state, now_seconds)) return;
  if (frame_ == nullptr) frame_ = std::make_unique<Frame>();
  RenderFrame(console, FrameOptionsFor(phases), *frame_);
  Show(state, *frame_, now_seconds);
}

void CommonHost::PresentEndedIfDue(double now_seconds) {
  const BlinkPhases phases = ended_->blinks ? BlinkPhasesAt(now_seconds) : BlinkPhases{};
  const FrameState state{0, phases};
  if (!schedule_.Due(state, now_seconds)) return;
  Show(state, ended_->frames[BlinkIndex(phases)], now_seconds);
}

// Presents `frame` unless the screen already shows exactly that, as when a
// blink phase flips on a screen where nothing blinks.
void CommonHost::Show(const FrameState& state, const Frame& frame, double now_seconds) {
  if (schedule_.repaint_requested() || shown_ == nullptr || !SameFrame(frame, *shown_)) {
    ShowFrame(frame);
    if (shown_ == nullptr) {
      shown_ = std::make_unique<Frame>(frame);
    } else {
      *shown_ = frame;
    }
  }
  schedule_.Presented(state, now_seconds);
}

}  // namespace ega
