#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <variant>

#include "console/console_state.h"
#include "console/errors.h"
#include "hosts/dump.h"
#include "hosts/printer/printer_destination.h"
#include "hosts/sdl/screenshot.h"
#include "hosts/snapshot.h"

namespace ega {
namespace {

constexpr const char* kTitle = "egacolors";
constexpr const char* kEndedTitle = "egacolors: the program has ended (press a key or close the window)";
// How long a message such as a screenshot's file name stays in the title bar.
constexpr double kTitleMessageSeconds = 5.0;
// A wait with nothing to show wakes at least this often all the same.
constexpr double kLongestSleepSeconds = 0.5;

bool HasBlinkingCell(const Console& console) {
  for (int row = 1; row <= console.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (console.screen.cell(row, column).attribute & 0x80) return true;
    }
  }
  return false;
}

int BlinkIndex(const BlinkPhases& phases) { return (phases.text_visible ? 1 : 0) + (phases.cursor_shown ? 2 : 0); }

FrameOptions OptionsFor(const BlinkPhases& phases) {
  return FrameOptions{.blink_visible = phases.text_visible, .draw_cursor = phases.cursor_shown};
}

bool SameFrame(const Frame& a, const Frame& b) { return a.attributes == b.attributes && a.palette == b.palette; }

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Open(SdlHostOptions options, std::string& error) {
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  std::unique_ptr<WindowDisplay> display = WindowDisplay::Open(kTitle, error);
  if (display == nullptr) {
    SDL_Quit();
    return nullptr;
  }
  return std::unique_ptr<SdlHost>(new SdlHost(std::move(display), std::move(options)));
}

SdlHost::SdlHost(std::unique_ptr<WindowDisplay> display, SdlHostOptions options)
    : display_(std::move(display)),
      speaker_(options.mute),
      options_(std::move(options)),
      printer_(options_.printer ? std::move(options_.printer) : MakePrinterPort(std::nullopt, StandardErrorSink())),
      schedule_(display_->refresh_hz()),
      frame_(std::make_unique<Frame>()),
      shown_(std::make_unique<Frame>()),
      title_(kTitle) {
  if (!options_.script.empty()) script_.emplace(std::move(options_.script));
  SDL_StartTextInput();
  // The program has no use for the mouse; its moves need not queue up.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
}

double SdlHost::NowSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

PrinterPort& SdlHost::Printer() { return *printer_; }

void SdlHost::PlayTone(const Tone& tone) {
  tones_.push_back(tone);
  speaker_.Play(tone);
}

// The blink phases a frame of `console` depends on: none in the graphics
// mode; in the text mode the cells' only while one of them blinks, the
// cursor's only while it is shown.
BlinkPhases SdlHost::RelevantPhases(const Console& console, double now_seconds) {
  if (console.mode() == ScreenMode::kGraphics) return {};
  if (console.revision() != blink_scan_revision_ || !blink_scanned_) {
    has_blinking_cell_ = HasBlinkingCell(console);
    blink_scan_revision_ = console.revision();
    blink_scanned_ = true;
  }
  BlinkPhases phases = BlinkPhasesAt(now_seconds);
  if (!has_blinking_cell_) phases.text_visible = true;
  if (!console.screen.cursor_visible()) phases.cursor_shown = true;
  return phases;
}

// Valid after RelevantPhases for the same revision.
bool SdlHost::AnythingBlinks(const Console& console) const {
  return console.mode() == ScreenMode::kText && (has_blinking_cell_ || console.screen.cursor_visible());
}

// ---- Waiting points --------------------------------------------------------

void SdlHost::PollEvents(const Console& console, KeyBuffer& keys) {
  Pump(&console, &keys);
  EndIfAsked();
  if (script_ && !script_->Poll(console, keys, *this)) {
    script_.reset();
    while (!typed_during_script_.empty()) keys.Push(typed_during_script_.Pop());
  }
  const double now = NowSeconds();
  RestoreTitleIfDue(now);
  PresentIfDue(console, now);
  if (!keys.empty()) {
    pacing_.KeyArrived(now);
    return;
  }
  const FrameState state{console.revision(), RelevantPhases(console, now)};
  // A script's waits count polls, so they keep the short rest.
  const double rest = script_ ? PollPacing::kBusyRestSeconds : pacing_.RestSeconds(console.revision(), now);
  const double rest_end = now + rest;
  SleepUntil(std::min(rest_end, NextPictureChange(state, AnythingBlinks(console), now)), &console, &keys);
  EndIfAsked();
}

void SdlHost::WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) {
  for (;;) {
    Pump(&console, &keys);
    EndIfAsked();
    const double now = NowSeconds();
    RestoreTitleIfDue(now);
    PresentIfDue(console, now);
    if (now >= deadline_seconds) return;
    const FrameState state{console.revision(), RelevantPhases(console, now)};
    const double wake = std::min(deadline_seconds, NextPictureChange(state, AnythingBlinks(console), now));
    SleepUntil(wake, &console, &keys);
  }
}

void SdlHost::ProgramEnded(int status, const Console& console) {
  WriteExitFiles(console);
  auto ended = std::make_unique<EndedPicture>();
  ended->blinks = console.mode() == ScreenMode::kText && (HasBlinkingCell(console) || console.screen.cursor_visible());
  for (int index = 0; index < 4; ++index) {
    const BlinkPhases phases{(index & 1) != 0, (index & 2) != 0};
    RenderFrame(console, OptionsFor(phases), ended->frames[index]);
  }
  ended->snapshot = SnapshotFrame(console);
  ended_ = std::move(ended);
  title_ = status == 0 ? kEndedTitle
                       : std::string("egacolors: the program has ended with status ") + std::to_string(status) +
                             " (press a key or close the window)";
  display_->SetTitle(title_);
  schedule_.RequestRepaint();
}

void SdlHost::WaitForDismissal() {
  if (!ended_) return;
  while (!quit_requested_ && !dismissed_) {
    Pump(nullptr, nullptr);
    if (quit_requested_ || dismissed_) break;
    const double now = NowSeconds();
    RestoreTitleIfDue(now);
    PresentEndedIfDue(now);
    const BlinkPhases phases = ended_->blinks ? BlinkPhasesAt(now) : BlinkPhases{};
    SleepUntil(NextPictureChange(FrameState{0, phases}, ended_->blinks, now), nullptr, nullptr);
  }
}

void SdlHost::EndIfAsked() const {
  if (quit_requested_) throw ProgramExit{0};
}

void SdlHost::SleepUntil(double seconds, const Console* console, KeyBuffer* keys) {
  const double remaining = seconds - NowSeconds();
  if (remaining <= 0.0) return;
  const int timeout_ms = std::max(1, static_cast<int>(std::ceil(std::min(remaining, kLongestSleepSeconds) * 1000.0)));
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) Handle(event, console, keys);
}

double SdlHost::NextPictureChange(const FrameState& state, bool blinks, double now_seconds) const {
  double next = now_seconds + kLongestSleepSeconds;
  if (blinks) next = std::min(next, NextBlinkFlipSeconds(now_seconds));
  if (const double held = schedule_.HeldBackUntil(state, now_seconds); held > 0.0) next = std::min(next, held);
  if (title_message_until_ > 0.0) next = std::min(next, title_message_until_);
  return next;
}

// ---- Presenting ------------------------------------------------------------

void SdlHost::PresentIfDue(const Console& console, double now_seconds) {
  const BlinkPhases phases = RelevantPhases(console, now_seconds);
  const FrameState state{console.revision(), phases};
  if (!schedule_.Due(state, now_seconds)) return;
  RenderFrame(console, OptionsFor(phases), *frame_);
  Show(state, *frame_, now_seconds);
}

void SdlHost::PresentEndedIfDue(double now_seconds) {
  const BlinkPhases phases = ended_->blinks ? BlinkPhasesAt(now_seconds) : BlinkPhases{};
  const FrameState state{0, phases};
  if (!schedule_.Due(state, now_seconds)) return;
  Show(state, ended_->frames[BlinkIndex(phases)], now_seconds);
}

// Presents `frame` unless the window already shows exactly that, as when a
// blink phase flips on a screen where nothing blinks.
void SdlHost::Show(const FrameState& state, const Frame& frame, double now_seconds) {
  if (schedule_.repaint_requested() || !SameFrame(frame, *shown_)) {
    display_->Show(frame);
    *shown_ = frame;
  }
  schedule_.Presented(state, now_seconds);
}

// ---- Events ----------------------------------------------------------------

// One pump of the window system, then the events it brought; polling event
// by event would ask the window system again for each.
void SdlHost::Pump(const Console* console, KeyBuffer* keys) {
  // Keys typed while a script plays wait until it has played out, so that
  // the script's keys reach the program first.
  KeyBuffer* typed = keys != nullptr && script_ ? &typed_during_script_ : keys;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event, console, typed);
}

void SdlHost::Handle(const SDL_Event& event, const Console* console, KeyBuffer* keys) {
  switch (event.type) {
    case SDL_QUIT:
      quit_requested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_requested_ = true;
      schedule_.RequestRepaint();
      break;
    case SDL_RENDER_DEVICE_RESET:
      display_->RecreateTextures();
      schedule_.RequestRepaint();
      break;
    case SDL_RENDER_TARGETS_RESET:
      schedule_.RequestRepaint();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key, console, keys);
      break;
    case SDL_TEXTINPUT:
      if (keys != nullptr) {
        for (const KeyString& key : TranslateText(event.text.text)) keys->Push(key);
      }
      break;
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_KeyboardEvent& event, const Console* console, KeyBuffer* keys) {
  const KeyMeaning meaning = TranslateKeyDown(event.keysym);
  if (meaning.command != WindowCommand::kNone) {
    // Holding a window key down does its work once.
    if (event.repeat == 0) Run(meaning.command, console);
    return;
  }
  if (keys == nullptr) {
    // The program has ended: a key pressed, not a modifier nor a key still
    // held from before, closes the window.
    if (event.repeat == 0 && !IsModifierKey(event.keysym.sym)) dismissed_ = true;
    return;
  }
  // A full type-ahead buffer drops the key, as the PC's does.
  if (!meaning.key.empty()) keys->Push(meaning.key);
}

void SdlHost::Run(WindowCommand command, const Console* console) {
  switch (command) {
    case WindowCommand::kToggleFullscreen:
      display_->ToggleFullscreen();
      schedule_.RequestRepaint();
      break;
    case WindowCommand::kScreenshot:
      if (console != nullptr) {
        TakeScreenshot(SnapshotFrame(*console));
      } else if (ended_) {
        TakeScreenshot(ended_->snapshot);
      }
      break;
    case WindowCommand::kNone:
      break;
  }
}

void SdlHost::TakeScreenshot(const Frame& frame) {
  const auto saved = SaveScreenshot(frame, PicturesFolder(), std::time(nullptr));
  const double now = NowSeconds();
  if (const auto* files = std::get_if<ScreenshotFiles>(&saved)) {
    ShowTitle("egacolors: picture saved as " + files->picture + " and " + files->scaled, now);
  } else {
    ShowTitle("egacolors: the picture was not saved: " + std::get<std::string>(saved), now);
  }
}

// ---- Title bar -------------------------------------------------------------

void SdlHost::ShowTitle(const std::string& message, double now_seconds) {
  display_->SetTitle(message);
  title_message_until_ = now_seconds + kTitleMessageSeconds;
}

void SdlHost::RestoreTitleIfDue(double now_seconds) {
  if (title_message_until_ == 0.0 || now_seconds < title_message_until_) return;
  title_message_until_ = 0.0;
  display_->SetTitle(title_);
}

// ---- Script ----------------------------------------------------------------

void SdlHost::RunHostCommand(const ScriptCommand& command, const Console& console) {
  std::string error;
  switch (command.kind) {
    case ScriptCommand::Kind::kSnap:
      error = WritePngSnapshot(SnapshotFrame(console), command.path);
      break;
    case ScriptCommand::Kind::kDump:
      error = WriteDump(console, HostRecord{&tones_, nullptr}, command.path);
      break;
    default:
      // Printer states act on the headless host's simulated printer only;
      // such scripts are refused before the window opens.
      break;
  }
  if (error.empty()) return;
  ReportFileError(error);
  throw ProgramExit{2};
}

void SdlHost::WriteExitFiles(const Console& console) {
  if (!options_.dump_on_exit.empty()) {
    ReportFileError(WriteDump(console, HostRecord{&tones_, nullptr}, options_.dump_on_exit));
  }
  if (!options_.snap_on_exit.empty()) ReportFileError(WritePngSnapshot(SnapshotFrame(console), options_.snap_on_exit));
}

void SdlHost::ReportFileError(const std::string& error) {
  if (error.empty()) return;
  file_error_ = error;
  std::fprintf(stderr, "egacolors: %s\n", error.c_str());
}

}  // namespace ega
