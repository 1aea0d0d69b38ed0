// The host in a terminal: the program in the terminal it was started from.
// Text screens are drawn as text, one terminal cell per adapter cell; the
// graphics pictures as half blocks, or as sixel images where the terminal
// shows them. Keys come from the terminal in raw mode through the key
// decoder; tones go to a speaker given to the host, or ring the terminal's
// bell. The terminal is given back as it was on every way out: the end of
// the program, an error, an end signal, a suspension (Ctrl+Z; going on
// again draws the whole screen anew). Frames, as for every host, are drawn
// only inside the console's waiting points and only when they changed, and
// then only the cells that changed, in one write.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "hosts/common_host.h"
#include "hosts/speaker.h"
#include "hosts/terminal/held_stderr.h"
#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_screen.h"
#include "hosts/terminal/terminal_session.h"
#include "hosts/terminal/terminal_signals.h"

namespace ega {

struct TerminalSettings {
  // What sounds the tones; null: nothing does.
  std::unique_ptr<Speaker> speaker;
  // Each beep rings the terminal's bell instead (over a remote login, where
  // a speaker would sound on the far machine).
  bool bell = false;
};

class TerminalHost : public CommonHost {
 public:
  // Takes over the terminal on standard input and output. It fails, saying
  // why, when they are not a terminal that can show the program.
  static Expected<std::unique_ptr<TerminalHost>> Open(HostSettings settings, TerminalSettings terminal);
  ~TerminalHost() override;

  // Gives the terminal back, and prints the program's last text screen
  // into the normal screen when the program ended by itself.
  void ProgramEnded(int status, const Console& console) override;

 protected:
  double Clock() override;
  void PumpEvents(const EventTarget& target) override;
  void SleepUntil(double seconds, const EventTarget& target) override;
  void ShowFrame(const Frame& frame) override;
  void StartTone(const Tone& tone) override;
  void Tick(double now_seconds) override;
  double NextOwnDeadline() const override;

 private:
  TerminalHost(HostSettings settings, TerminalSettings terminal, ColorDepth depth);

  Expected<void> TakeTerminal();
  void GiveBackTerminal();
  // Asks for the device attributes (sixel) and, when the size in pixels is
  // not known, the size of a cell.
  void AskTerminal();
  // Reads the answers still on their way, so that they do not reach the shell.
  void AwaitReplies();
  void HandleSignals();
  void Suspend();
  void TerminalSizeChanged();
  void ReadInput(const EventTarget& target);
  void Deliver(const std::vector<TerminalInput>& inputs, const EventTarget& target);
  void HandleReply(const TerminalReply& reply);

  TerminalSession session_;
  TerminalSignals signals_;
  HeldStderr held_stderr_;
  KeyDecoder decoder_;
  TerminalScreen screen_;
  ColorDepth depth_;
  std::unique_ptr<Speaker> speaker_;
  bool bell_ = false;
  double bell_sounding_until_ = 0.0;
  // A cell's size in pixels as the terminal answered (its size report had none).
  int replied_cell_width_px_ = 0;
  int replied_cell_height_px_ = 0;
  bool awaiting_attributes_ = false;
  bool input_closed_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace ega
