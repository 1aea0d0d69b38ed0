#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "console/console_state.h"
#include "hosts/posix/end_signals.h"
#include "hosts/terminal/text_picture.h"

namespace ega {
namespace {

// A terminal redraws far faster than this; it only bounds a busy program.
constexpr double kFramesPerSecond = 60.0;
// How long the terminal is given to answer the questions still open when
// the program gives it back.
constexpr double kReplyGraceSeconds = 0.2;
// The device attributes' feature that means sixel graphics.
constexpr int kSixelFeature = 4;
// Reads per pump: keys come a few bytes at a time; a paste must not hold up the program.
constexpr int kMostReadsPerPump = 16;

constexpr std::string_view kAskAttributes = "\x1b[c";
constexpr std::string_view kAskCellSize = "\x1b[16t";

bool TermCannotAddress(const char* term) {
  const std::string_view name = term != nullptr ? term : "";
  return name.empty() || name == "dumb";
}

}  // namespace

Expected<std::unique_ptr<TerminalHost>> TerminalHost::Open(HostSettings settings, TerminalSettings terminal) {
  if (!IsTerminal(STDIN_FILENO) || !IsTerminal(STDOUT_FILENO)) {
    return Failure{"--terminal needs a terminal on standard input and output"};
  }
  const char* term = std::getenv("TERM");
  if (TermCannotAddress(term)) {
    return Failure{std::string("the terminal (TERM=") + (term != nullptr ? term : "") + ") cannot show the program"};
  }
  const ColorDepth depth = ColorDepthFor(std::getenv("COLORTERM"), term);
  std::unique_ptr<TerminalHost> host(new TerminalHost(std::move(settings), std::move(terminal), depth));
  if (Expected<void> taken = host->TakeTerminal(); !taken) return taken.failure();
  host->AskTerminal();
  return host;
}

TerminalHost::TerminalHost(HostSettings settings, TerminalSettings terminal, ColorDepth depth)
    : CommonHost(std::move(settings), Timing::kReal, kFramesPerSecond),
      session_(STDIN_FILENO, STDOUT_FILENO),
      screen_(depth, session_.Size()),
      depth_(depth),
      speaker_(std::move(terminal.speaker)),
      bell_(terminal.bell) {}

TerminalHost::~TerminalHost() { GiveBackTerminal(); }

double TerminalHost::Clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// ---- The terminal, taken and given back --------------------------------------

Expected<void> TerminalHost::TakeTerminal() {
  if (Expected<void> taken = session_.Take(); !taken) return taken;
  held_stderr_.Hold();
  TerminalSizeChanged();
  return Done();
}

void TerminalHost::GiveBackTerminal() {
  if (!session_.taken()) return;
  AwaitReplies();
  session_.GiveBack();
  held_stderr_.Release();
}

void TerminalHost::AskTerminal() {
  std::string questions;
  if (screen_.size().cell_width_px == 0) questions += kAskCellSize;
  // Terminals answer in order, and every one answers this: it comes last.
  questions += kAskAttributes;
  session_.Write(questions);
  awaiting_attributes_ = true;
}

void TerminalHost::AwaitReplies() {
  const double until = Clock() + kReplyGraceSeconds;
  const EventTarget nowhere;
  while (awaiting_attributes_ && !input_closed_) {
    const double remaining_ms = (until - Clock()) * 1000.0;
    if (remaining_ms <= 0.0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, static_cast<int>(std::ceil(remaining_ms))) <= 0) break;
    ReadInput(nowhere);
  }
}

void TerminalHost::TerminalSizeChanged() {
  TerminalSize size = session_.Size();
  if (size.cell_width_px == 0 && replied_cell_width_px_ > 0) {
    size.cell_width_px = replied_cell_width_px_;
    size.cell_height_px = replied_cell_height_px_;
  }
  screen_.Resize(size);
  RequestRepaint();
}

// ---- Signals ---------------------------------------------------------------

void TerminalHost::HandleSignals() {
  const TerminalEvents events = signals_.Take();
  if (events.suspend) {
    Suspend();
  } else if (events.continued && session_.taken()) {
    // Stopped by someone else: whoever had the terminal meanwhile may have
    // changed its settings and its screen.
    session_.GiveBack();
    // A terminal that cannot be taken again ends the run; there is no
    // screen left to say why on.
    if (!session_.Take().ok()) RequestQuit();
    TerminalSizeChanged();
  } else if (events.resized) {
    TerminalSizeChanged();
  }
}

// The terminal is given back before the process stops, and taken again
// once it goes on, unless it was told to end meanwhile.
void TerminalHost::Suspend() {
  GiveBackTerminal();
  signals_.StopProcess();
  signals_.Take();
  if (EndSignal() != 0) return;
  if (!TakeTerminal().ok()) RequestQuit();
}

// ---- Keys ------------------------------------------------------------------

void TerminalHost::PumpEvents(const EventTarget& target) {
  HandleSignals();
  if (!session_.taken()) return;
  ReadInput(target);
  const double now = Clock();
  if (now >= decoder_.Deadline()) Deliver(decoder_.Expire(now), target);
}

void TerminalHost::ReadInput(const EventTarget& target) {
  for (int reads = 0; reads < kMostReadsPerPump && !input_closed_; ++reads) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return;
    std::array<char, 4096> bytes;
    const ssize_t got = read(STDIN_FILENO, bytes.data(), bytes.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // The terminal hung up: nobody is left to use the program.
      input_closed_ = true;
      RequestQuit();
      return;
    }
    Deliver(decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(got)), Clock()), target);
  }
}

void TerminalHost::Deliver(const std::vector<TerminalInput>& inputs, const EventTarget& target) {
  for (const TerminalInput& input : inputs) {
    if (const auto* reply = std::get_if<TerminalReply>(&input)) {
      HandleReply(*reply);
    } else if (target.keys != nullptr) {
      // A full type-ahead buffer drops the key, as the PC's does.
      target.keys->Push(std::get<KeyString>(input));
    }
  }
}

void TerminalHost::HandleReply(const TerminalReply& reply) {
  if (reply.kind == TerminalReply::Kind::kCellSize) {
    if (reply.parameters.size() == 2 && reply.parameters[0] > 0 && reply.parameters[1] > 0) {
      replied_cell_height_px_ = reply.parameters[0];
      replied_cell_width_px_ = reply.parameters[1];
      if (screen_.size().cell_width_px == 0) TerminalSizeChanged();
    }
    return;
  }
  awaiting_attributes_ = false;
  // The first parameter is the terminal's class; its features follow.
  const bool sixel = std::find(reply.parameters.begin() + (reply.parameters.empty() ? 0 : 1), reply.parameters.end(),
                               kSixelFeature) != reply.parameters.end();
  if (sixel != screen_.sixel()) {
    screen_.SetSixel(sixel);
    RequestRepaint();
  }
}

// The wait sleeps in poll() on the keyboard and the two signal pipes, so
// that with nothing due it costs nothing until a key or a signal comes.
void TerminalHost::SleepUntil(double seconds, const EventTarget& target) {
  const double remaining_ms = (seconds - Clock()) * 1000.0;
  if (remaining_ms > 0.0) {
    std::array<pollfd, 3> watched = {{
        {input_closed_ || !session_.taken() ? -1 : STDIN_FILENO, POLLIN, 0},
        {signals_.wake_fd(), POLLIN, 0},
        {EndSignalWakeFd(), POLLIN, 0},
    }};
    const int timeout_ms =
        std::isinf(remaining_ms) ? -1 : static_cast<int>(std::ceil(std::min(remaining_ms, 24.0 * 3600.0 * 1000.0)));
    poll(watched.data(), watched.size(), timeout_ms);
  }
  PumpEvents(target);
}

// ---- Pictures and tones ----------------------------------------------------

void TerminalHost::ShowFrame(const Frame& frame) {
  if (!session_.taken()) return;
  std::string out;
  screen_.Show(frame, out);
  if (!out.empty()) session_.Write(out);
}

void TerminalHost::StartTone(const Tone& tone) {
  const double now = Clock();
  if (bell_) {
    // A tone right after another belongs to the same beep.
    if (now >= bell_sounding_until_) session_.Write("\a");
    bell_sounding_until_ = std::max(now, bell_sounding_until_) + tone.DurationSeconds();
    return;
  }
  if (speaker_) speaker_->Play(tone, now);
}

void TerminalHost::Tick(double now_seconds) {
  if (speaker_) speaker_->Tick(now_seconds);
}

double TerminalHost::NextOwnDeadline() const {
  const double speaker = speaker_ ? speaker_->NextDeadline() : std::numeric_limits<double>::infinity();
  return std::min(decoder_.Deadline(), speaker);
}

// ---- The end ---------------------------------------------------------------

void TerminalHost::ProgramEnded(int status, const Console& console) {
  CommonHost::ProgramEnded(status, console);
  const bool by_itself = EndSignal() == 0 && !quit_requested();
  const bool taken = session_.taken();
  // Messages held meanwhile come after the last screen.
  AwaitReplies();
  session_.GiveBack();
  if (taken && by_itself && console.mode() == ScreenMode::kText) {
    session_.Write(PrintedTextScreen(SnapshotFrame(console), depth_));
  }
  held_stderr_.Release();
}

}  // namespace ega
