// The host in a window: the picture in a resizable 4:3 window, keys from
// the window's keyboard, tones on the sound device, the real clock. Frames
// are presented, and events pumped, only inside the console's waiting
// points; between them, with nothing due, it sleeps until the next event.
// Closing the window, SIGINT, SIGTERM and SIGHUP end the program with
// status 0 at the next waiting point; afterwards the window keeps the last
// picture until a key is pressed or it is closed.
#pragma once

#include <SDL.h>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "console/expected.h"
#include "hosts/common_host.h"
#include "hosts/sdl/key_translation.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/signal_wakeup.h"
#include "hosts/sdl/window_display.h"

namespace ega {

class SdlHost : public CommonHost {
 public:
  // Opens the window and the speaker; fails when there is no display to
  // open the window on.
  static Expected<std::unique_ptr<SdlHost>> Open(HostSettings settings, const WindowSettings& window);
  // The program's status is settled by now: what the X server refuses
  // while the window is taken down does not change it.
  ~SdlHost() override;

 protected:
  double Clock() override;
  void PumpEvents(const EventTarget& target) override;
  void SleepUntil(double seconds, const EventTarget& target) override;
  void ShowFrame(const Frame& frame) override;
  void StartTone(const Tone& tone) override { speaker_.Play(tone, Clock()); }
  void ShowEnded(int status) override;
  void AfterProgram() override { WaitForDismissal(); }
  void Tick(double now_seconds) override;
  double NextOwnDeadline() const override;

 private:
  // Shuts SDL down once every part of the host that uses it has gone.
  struct SdlLibrary {
    SdlLibrary() = default;
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    ~SdlLibrary() { SDL_Quit(); }
  };

  SdlHost(std::unique_ptr<WindowDisplay> display, HostSettings settings, const WindowSettings& window);

  void SettleIn();
  void Handle(const SDL_Event& event, const EventTarget& target);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandleKeyDown(const SDL_KeyboardEvent& event, const EventTarget& target);
  void HandleText(const char* utf8, const EventTarget& target);
  void Run(WindowCommand command, const EventTarget& target);
  void TakeScreenshot(const Frame& frame);
  void ShowTitle(const std::string& message);

  SdlLibrary library_;  // first made, last gone
  std::unique_ptr<WindowDisplay> display_;
  SdlSpeaker speaker_;
  std::optional<SignalWakeup> signal_wakeup_;  // after the video subsystem, whose queue it wakes; see SettleIn
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  // The waiting point that comes first presents the first picture without
  // pumping the window system's events first: those of a window just
  // shown (shown, exposed, the pointer and the focus coming in) have SDL
  // ask the window system a dozen questions, and the picture is what the
  // user waits for. They are handled at the next waiting point.
  bool first_pump_waits_ = true;
  bool settled_ = false;  // SettleIn has run
  // The text input of the key press just handled is not typed: the press
  // already gave its own key string (Alt+A).
  bool swallow_text_ = false;
  std::string title_;                 // the title bar without a passing message
  double title_message_until_ = 0.0;  // a message replaces it until then
  // The icon, half a megabyte of images for the window system, is given a
  // moment after the first picture: until then the window system's time
  // goes to putting that picture on the screen, which is what the user
  // waits for. Infinity until the first picture, and once it is given.
  double icon_due_seconds_ = std::numeric_limits<double>::infinity();
};

}  // namespace ega
