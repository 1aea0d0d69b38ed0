// The part of every host that is the same whatever the machine: it plays a
// script before (or instead of) the keyboard, keeps the run record (tones,
// snapshots, dumps, exit files), owns the printer port, presents a frame
// only when the picture or its blink phase changed, rests between empty
// polls (until the next event or the next thing due, once the program only
// waits for a key), and keeps the last picture once the program has ended.
//
// A host writes only what is its own: its clock, how it pumps events and
// maps its keys, how it sleeps until an event or a moment, how it shows a
// frame and how it sounds a tone.
//
// The end of a run, however the program ends (by itself, by a fatal error,
// by a closed window or a signal), is these steps in this order:
//
//   1. ProgramEnded(status, console)  the console's run calls it, its console
//                                     still there: the exit files are written
//                                     and, on a real clock, the last picture is
//                                     kept in every blink phase
//   2.   ShowEnded(status)            from ProgramEnded, on a real clock: the
//                                     host says that the program has ended
//   3. Finish(result)                 the run's caller, once the console is
//   gone:
//                                     the fatal error reported, the exit status
//                                     decided
//   4.   AfterProgram()               from Finish: what the host does before
//                                     the process exits
//   5.     WaitForDismissal()         from AfterProgram, in a host that keeps
//                                     its last picture (the window, the page):
//                                     shown, blinking, until the user is done
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/blink.h"
#include "console/console_state.h"
#include "console/frame.h"
#include "console/host.h"
#include "hosts/frame_schedule.h"
#include "hosts/poll_pacing.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/record_writer.h"
#include "hosts/run_record.h"
#include "hosts/script/script_player.h"
#include "hosts/script/script_source.h"

namespace ega {

// What a run is given, whatever its host.
struct HostSettings {
  // Played to the program before the keyboard; may be null.
  std::unique_ptr<ScriptSource> script;
  ExitFiles exit_files;
  // Where printer bytes go; a SimulatedPrinter is what the script's printer
  // lines act on.
  std::unique_ptr<PrinterPort> printer;
  // What writes the snapshots and dumps; null on a host without files.
  std::unique_ptr<RecordWriter> record_writer;
  // The signal that asked the run to end, or 0, asked at every waiting
  // point; null on a host that no signal reaches.
  int (*pending_end_signal)() = nullptr;
  // How many end signals have come so far; null as above.
  std::uint32_t (*end_signal_count)() = nullptr;
};

// Where the events a host pumps go: keys to `keys`, and what a window key
// such as a screenshot needs, the console. Both are null once the program
// has ended.
struct EventTarget {
  const Console* console = nullptr;
  KeyBuffer* keys = nullptr;
};

class CommonHost : public Host, private ScriptPlayer::Actions {
 public:
  ~CommonHost() override;

  double NowSeconds() final { return Clock(); }
  void PollEvents(const Console& console, KeyBuffer& keys) override;
  void WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) override;
  void PlayTone(const Tone& tone) final;
  PrinterPort& Printer() final { return *printer_; }
  void ProgramEnded(int status, const Console& console) override;

  // After the run (step 3 of the end, above): reports a fatal error, does
  // what the host does once the program has ended (a window keeps showing
  // its last picture until it is dismissed), and returns the exit status.
  int Finish(const ProgramResult& result);

  const RunRecord& record() const { return record_; }
  // The printer the script's printer lines act on; null with a real printer.
  SimulatedPrinter* simulated_printer() const { return simulated_; }
  // How many polls the program has made.
  std::int64_t polls() const { return polls_; }

 protected:
  // A virtual clock moves only when the program waits, so that waits and
  // tones take no time; nothing is shown, and a script that runs out while
  // the program waits for a key ends the run. A real clock runs by itself,
  // with frames presented and a keyboard after the script.
  enum class Timing { kVirtual, kReal };
  // The status of a run whose script ran out while the program waited for a
  // key.
  static constexpr int kScriptRanOutStatus = 3;
  // A run on a virtual clock ended by signal N exits with this plus N.
  static constexpr int kSignalStatusBase = 128;
  // The status of a run whose script, read through at the start, could not
  // be read as it played.
  static constexpr int kBadScriptStatus = 2;

  CommonHost(HostSettings settings, Timing timing, double refresh_hz);

  // ---- What each host writes --------------------------------------------
  // Seconds from an arbitrary origin.
  virtual double Clock() = 0;
  // Handles every event that has arrived, keys to `target.keys`.
  virtual void PumpEvents(const EventTarget& target) = 0;
  // Returns at `seconds` on Clock(), or earlier when an event arrives (which
  // it handles as PumpEvents does). `seconds` may be infinity: nothing is
  // due, and only an event ends the wait. An end signal must end it too
  // (see HostSettings::pending_end_signal), since the next waiting point is
  // what sees it.
  virtual void SleepUntil(double seconds, const EventTarget& target) = 0;
  virtual void ShowFrame(const Frame& frame) = 0;
  // Starts `tone` right after the tones already sounding.
  virtual void StartTone(const Tone& tone) = 0;
  // The program has ended with `status`; its last picture is kept (step 2
  // of the end, above).
  virtual void ShowEnded(int status) { (void)status; }
  // What the host does once the program has ended, before the process exits
  // (step 4).
  virtual void AfterProgram() {}
  // At every waiting point, with Clock(): for the host's own timers, and the
  // next moment one of them is due.
  virtual void Tick(double now_seconds) { (void)now_seconds; }
  virtual double NextOwnDeadline() const { return std::numeric_limits<double>::infinity(); }
  // The script's checkpoint `number` has been reached.
  virtual void Checkpoint(std::int64_t number, const Console& console) {
    (void)number;
    (void)console;
  }

  // ---- What the host gets -----------------------------------------------
  // The window was closed or a signal came: the program ends with status 0
  // at its next waiting point.
  void RequestQuit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  // The signal that asked the run to end, or 0.
  int EndSignal() const { return pending_end_signal_ != nullptr ? pending_end_signal_() : 0; }
  // The screen needs painting again whatever the console shows.
  void RequestRepaint() { schedule_.RequestRepaint(); }
  // Once the program has ended: the user is done with its last picture.
  void Dismiss() { dismissed_ = true; }
  bool program_ended() const { return ended_ != nullptr; }
  // The picture a snapshot of this moment shows: the console's, or the last
  // one once the program has ended; nothing before the program starts.
  std::optional<Frame> SnapshotNow(const EventTarget& target) const;
  // Shows the last picture, blinking as before, until Dismiss, RequestQuit
  // or an end signal (step 5).
  void WaitForDismissal();

 private:
  // The program's last picture in each blink phase, kept after its console is
  // gone.
  struct EndedPicture {
    bool blinks = false;
    std::array<Frame, 4> frames;  // by BlinkIndex
    Frame snapshot;
  };

  void RunHostCommand(const ScriptCommand& command, const Console& console) override;
  // Keys go to the program, or wait while a script still plays so that the
  // script's keys reach it first.
  EventTarget TargetFor(const Console& console, KeyBuffer& keys);
  void PlayScript(const Console& console, KeyBuffer& keys);
  void PassIdleWait(const Console& console);
  void WhilePrinterWaits();
  void EndIfAsked() const;
  void PresentIfDue(const Console& console, double now_seconds);
  void PresentEndedIfDue(double now_seconds);
  void Show(const FrameState& state, const Frame& frame, double now_seconds);
  // The earliest moment at which the picture may have to change by itself.
  double NextPictureChange(const FrameState& state, bool blinks, double now_seconds) const;

  Timing timing_;
  RunRecord record_;
  std::unique_ptr<PrinterPort> printer_;
  SimulatedPrinter* simulated_ = nullptr;
  // What a poll of a script's wait found, on a virtual clock: the console's
  // revision, the tones logged and the clock.
  struct WaitMark {
    std::uint64_t revision = 0;
    std::uint64_t tones = 0;
    double clock_seconds = 0.0;
    bool operator==(const WaitMark&) const = default;
  };

  int (*pending_end_signal_)() = nullptr;
  std::optional<ScriptPlayer> script_;      // until it has been played
  std::optional<WaitMark> last_wait_mark_;  // the previous poll of a wait
  KeyBuffer typed_during_script_;
  FrameSchedule schedule_;
  PollPacing pacing_;
  BlinkWatch blink_;
  // Made at the first presenting, not before: a headless run presents
  // nothing, and would only spend the start on clearing them.
  std::unique_ptr<Frame> frame_;  // the frame being made
  std::unique_ptr<Frame> shown_;  // the frame the screen shows; none yet
  std::unique_ptr<EndedPicture> ended_;
  // Where events go while the printer port waits: those of the last waiting
  // point.
  EventTarget printer_target_;
  std::int64_t polls_ = 0;
  bool quit_requested_ = false;
  bool dismissed_ = false;
};

}  // namespace ega
