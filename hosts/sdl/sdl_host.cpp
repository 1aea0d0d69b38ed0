#include "hosts/sdl/sdl_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "hosts/posix/screenshot.h"
#include "hosts/sdl/x_errors_on_close.h"

namespace ega {
namespace {

constexpr const char* kTitle = "egacolors";
constexpr const char* kEndedTitle = "egacolors: the program has ended (press a key or close the window)";
// How long a message such as a screenshot's file name stays in the title bar.
constexpr double kTitleMessageSeconds = 5.0;
// How long after the first picture the window is given its icon.
constexpr double kIconDelaySeconds = 0.25;
// The longest timed wait, in milliseconds, that SDL's int takes with room to
// spare; a later moment is waited for in steps of this.
constexpr double kLongestTimedWaitMs = 24.0 * 3600.0 * 1000.0;

}  // namespace

Expected<std::unique_ptr<SdlHost>> SdlHost::Open(HostSettings settings, const WindowSettings& window) {
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  // The program's own handlers of SIGINT and SIGTERM are in force already;
  // SDL is not to put its own in their place.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  HandleXErrorsUntilTheWindowCloses();
  Expected<std::unique_ptr<WindowDisplay>> display = WindowDisplay::Open(kTitle, window);
  if (!display) {
    SDL_Quit();
    return display.failure();
  }
  return std::unique_ptr<SdlHost>(new SdlHost(std::move(*display), std::move(settings), window));
}

SdlHost::SdlHost(std::unique_ptr<WindowDisplay> display, HostSettings settings, const WindowSettings& window)
    : CommonHost(std::move(settings), Timing::kReal, display->refresh_hz()),
      display_(std::move(display)),
      speaker_(window.mute),
      title_(kTitle) {}

// What the host needs only once events are handled, set up after the first
// picture, which the user waits for, unless an event or a wait comes first:
// no event is taken before the first pump, and the signal watcher sees a
// signal that came before it started.
void SdlHost::SettleIn() {
  if (settled_) return;
  settled_ = true;
  SDL_StartTextInput();
  // The program has no use for the mouse; its moves need not queue up.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  signal_wakeup_.emplace();
}

SdlHost::~SdlHost() { PassOverXErrorsFromNow(); }

void SdlHost::ShowFrame(const Frame& frame) {
  display_->Show(frame);
  SettleIn();
  first_pump_waits_ = false;
  if (!display_->has_icon() && std::isinf(icon_due_seconds_)) icon_due_seconds_ = Clock() + kIconDelaySeconds;
}

double SdlHost::Clock() { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }

// ---- Events ----------------------------------------------------------------

// One pump of the window system, then the events it brought; polling event
// by event would ask the window system again for each.
void SdlHost::PumpEvents(const EventTarget& target) {
  if (first_pump_waits_) {
    first_pump_waits_ = false;
    return;
  }
  SettleIn();
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(event, target);
}

// The wait sleeps in the window system's queue until an event comes or the
// moment is reached; with no moment (infinity) only an event ends it. An
// end signal wakes it through the signal watcher's event.
void SdlHost::SleepUntil(double seconds, const EventTarget& target) {
  const double remaining_ms = (seconds - Clock()) * 1000.0;
  if (remaining_ms <= 0.0) return;
  SettleIn();
  SDL_Event event;
  const bool woken =
      std::isinf(remaining_ms)
          ? SDL_WaitEvent(&event) != 0
          : SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(std::clamp(remaining_ms, 1.0, kLongestTimedWaitMs)))) != 0;
  if (woken) Handle(event, target);
}

void SdlHost::Handle(const SDL_Event& event, const EventTarget& target) {
  switch (event.type) {
    case SDL_QUIT:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_RENDER_DEVICE_RESET:
      display_->DeviceReset();
      RequestRepaint();
      break;
    case SDL_RENDER_TARGETS_RESET:
      RequestRepaint();
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key, target);
      break;
    case SDL_KEYUP:
      swallow_text_ = false;
      break;
    case SDL_TEXTINPUT:
      HandleText(event.text.text, target);
      break;
    default:
      break;
  }
}

// Only what changes the window's size or uncovers it paints it again;
// focus, the pointer coming and going, and moves leave the picture as it is.
void SdlHost::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      RequestQuit();
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      display_->SizeChanged();
      RequestRepaint();
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      display_->ContentsLost();
      RequestRepaint();
      break;
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_KeyboardEvent& event, const EventTarget& target) {
  const KeyMeaning meaning = TranslateKeyDown(event.keysym);
  swallow_text_ = meaning.replaces_text;
  if (meaning.command != WindowCommand::kNone) {
    // Holding a window key down does its work once.
    if (event.repeat == 0) Run(meaning.command, target);
    return;
  }
  if (target.keys == nullptr) {
    // The program has ended: a key pressed, not a modifier nor a key still
    // held from before, closes the window.
    if (program_ended() && event.repeat == 0 && !IsModifierKey(event.keysym.sym)) Dismiss();
    return;
  }
  // A full type-ahead buffer drops the key, as the PC's does.
  if (!meaning.key.empty()) target.keys->Push(meaning.key);
}

void SdlHost::HandleText(const char* utf8, const EventTarget& target) {
  if (swallow_text_) {
    swallow_text_ = false;
    return;
  }
  if (target.keys == nullptr) return;
  for (const KeyString& key : TranslateText(utf8)) target.keys->Push(key);
}

void SdlHost::Run(WindowCommand command, const EventTarget& target) {
  switch (command) {
    case WindowCommand::kToggleFullscreen:
      display_->ToggleFullscreen();
      RequestRepaint();
      break;
    case WindowCommand::kScreenshot:
      if (const std::optional<Frame> frame = SnapshotNow(target)) TakeScreenshot(*frame);
      break;
    case WindowCommand::kNone:
      break;
  }
}

void SdlHost::TakeScreenshot(const Frame& frame) {
  const Expected<ScreenshotFiles> saved = SaveScreenshot(frame, PicturesFolder(), std::time(nullptr));
  if (saved) {
    ShowTitle("egacolors: picture saved as " + saved->picture + " and " + saved->scaled);
  } else {
    ShowTitle("egacolors: the picture was not saved: " + saved.message());
  }
}

// ---- Title bar -------------------------------------------------------------

void SdlHost::ShowEnded(int status) {
  title_ = status == 0 ? kEndedTitle
                       : std::string("egacolors: the program has ended with status ") + std::to_string(status) +
                             " (press a key or close the window)";
  display_->SetTitle(title_);
}

void SdlHost::ShowTitle(const std::string& message) {
  display_->SetTitle(message);
  title_message_until_ = Clock() + kTitleMessageSeconds;
}

void SdlHost::Tick(double now_seconds) {
  speaker_.Tick(now_seconds);
  if (now_seconds >= icon_due_seconds_) {
    display_->SetIcon();
    icon_due_seconds_ = std::numeric_limits<double>::infinity();
  }
  if (title_message_until_ == 0.0 || now_seconds < title_message_until_) return;
  title_message_until_ = 0.0;
  display_->SetTitle(title_);
}

double SdlHost::NextOwnDeadline() const {
  const double title = title_message_until_ > 0.0 ? title_message_until_ : std::numeric_limits<double>::infinity();
  return std::min({title, speaker_.NextDeadline(), icon_due_seconds_});
}

}  // namespace ega
