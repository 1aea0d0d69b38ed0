// The host in a window: the picture in a resizable 4:3 window, keys from
// the window's keyboard, tones on the sound device, the real clock. Frames
// are presented, and events pumped, only inside the console's waiting
// points. Closing the window, SIGINT and SIGTERM end the program with
// status 0 at the next waiting point.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/frame.h"
#include "console/host.h"
#include "hosts/headless/script_player.h"
#include "hosts/sdl/frame_schedule.h"
#include "hosts/sdl/key_translation.h"
#include "hosts/sdl/poll_pacing.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/window_display.h"

namespace ega {

struct SdlHostOptions {
  // Played to the program beside the keyboard; may be empty.
  std::vector<ScriptCommand> script;
  std::string dump_on_exit;  // empty: none
  std::string snap_on_exit;
  // Where the colour list is printed; none: a printer that is not connected.
  std::unique_ptr<PrinterPort> printer;
  bool mute = false;  // the speaker stays silent; tones take their time all the same
};

class SdlHost : public Host, private ScriptPlayer::Actions {
 public:
  // Opens the window and the speaker. Nothing, with the reason in `error`,
  // when there is no display to open the window on.
  static std::unique_ptr<SdlHost> Open(SdlHostOptions options, std::string& error);
  ~SdlHost() override = default;

  double NowSeconds() override;
  void PollEvents(const Console& console, KeyBuffer& keys) override;
  void WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) override;
  void PlayTone(const Tone& tone) override;
  PrinterPort& Printer() override;
  void ProgramEnded(int status, const Console& console) override;

  // Once the program has ended, its last picture stays in the window, as on
  // the adapter's monitor, until the user presses a key or closes the
  // window (or a signal comes).
  void WaitForDismissal();

  // A snapshot or dump (of the script, or on exit) that could not be
  // written; the message was shown, and the run ends with status 2.
  const std::string& file_error() const { return file_error_; }

 private:
  // The program's last picture in each blink phase, kept after its console is gone.
  struct EndedPicture {
    bool blinks = false;          // the cells or the cursor blink
    std::array<Frame, 4> frames;  // by BlinkIndex
    Frame snapshot;
  };

  // Shuts SDL down once every part of the host that uses it has gone.
  struct SdlLibrary {
    SdlLibrary() = default;
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;
    ~SdlLibrary() { SDL_Quit(); }
  };

  SdlHost(std::unique_ptr<WindowDisplay> display, SdlHostOptions options);
  void WriteExitFiles(const Console& console);
  void ReportFileError(const std::string& error);

  // Handles every event waiting; keys go to `keys` while the program runs
  // (null once it has ended).
  void Pump(const Console* console, KeyBuffer* keys);
  void Handle(const SDL_Event& event, const Console* console, KeyBuffer* keys);
  void HandleKeyDown(const SDL_KeyboardEvent& event, const Console* console, KeyBuffer* keys);
  void Run(WindowCommand command, const Console* console);
  void TakeScreenshot(const Frame& frame);
  // Throws the end of the program when the window was closed or a signal came.
  void EndIfAsked() const;

  BlinkPhases RelevantPhases(const Console& console, double now_seconds);
  bool AnythingBlinks(const Console& console) const;
  void PresentIfDue(const Console& console, double now_seconds);
  void PresentEndedIfDue(double now_seconds);
  void Show(const FrameState& state, const Frame& frame, double now_seconds);
  // Sleeps until `seconds` (on NowSeconds) or the next event, handling it.
  void SleepUntil(double seconds, const Console* console, KeyBuffer* keys);
  // The earliest moment at which the picture may have to change by itself.
  double NextPictureChange(const FrameState& state, bool blinks, double now_seconds) const;

  void ShowTitle(const std::string& message, double now_seconds);
  void RestoreTitleIfDue(double now_seconds);

  void RunHostCommand(const ScriptCommand& command, const Console& console) override;

  SdlLibrary library_;  // first made, last gone
  std::unique_ptr<WindowDisplay> display_;
  SdlSpeaker speaker_;
  SdlHostOptions options_;
  // The keyboard's keys while a script still plays; see Pump.
  KeyBuffer typed_during_script_;
  std::unique_ptr<PrinterPort> printer_;
  std::optional<ScriptPlayer> script_;  // until it has been played
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  FrameSchedule schedule_;
  PollPacing pacing_;
  // Whether a text cell blinks, as of the console's revision scanned last.
  bool has_blinking_cell_ = false;
  bool blink_scanned_ = false;
  std::uint64_t blink_scan_revision_ = 0;
  std::unique_ptr<Frame> frame_;       // the frame being made
  std::unique_ptr<Frame> shown_;       // the frame the window shows
  std::unique_ptr<EndedPicture> ended_;
  std::string title_;                  // the title bar without a passing message
  double title_message_until_ = 0.0;   // a message replaces it until then
  bool quit_requested_ = false;        // window closed, SIGINT or SIGTERM
  bool dismissed_ = false;             // a key after the program ended
  std::vector<Tone> tones_;            // every tone requested, for dumps
  std::string file_error_;
};

}  // namespace ega
