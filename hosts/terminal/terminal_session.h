// The terminal taken over for the program and given back as it was found.
// While taken: raw input (no echo, no line editing, no flow control, keys
// as they come; Ctrl+C and Ctrl+Z still raise their signals, and Ctrl+\ is
// an ordinary key so that it cannot leave the terminal raw), the alternate
// screen, no autowrap, the cursor hidden. Given back: the settings saved,
// the normal screen, the cursor shown in the terminal's own shape, colours
// and autowrap as the terminal's defaults.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "console/expected.h"
#include "hosts/terminal/picture_area.h"

namespace ega {

class TerminalSession {
 public:
  // The terminal behind `input_fd` and `output_fd`, not taken yet.
  TerminalSession(int input_fd, int output_fd) : input_fd_(input_fd), output_fd_(output_fd) {}
  ~TerminalSession() { GiveBack(); }
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Takes the terminal (again, after a suspension: its settings are saved
  // anew, as the shell may have changed them). It fails, saying why, when
  // the input is not a terminal.
  Expected<void> Take();
  // Gives the terminal back; nothing when it is not taken.
  void GiveBack();
  bool taken() const { return taken_; }

  // The terminal's size now (80x25 when it cannot be asked).
  TerminalSize Size() const;

  // Writes all of `bytes` to the terminal. Once it cannot take them (it
  // hung up) nothing more is written: the program ends at the hang-up's
  // signal, and nothing is left to be said to a terminal that is gone.
  void Write(std::string_view bytes);

 private:
  int input_fd_;
  int output_fd_;
  termios saved_{};
  bool taken_ = false;
  bool output_broken_ = false;
};

// Whether `fd` is a terminal.
bool IsTerminal(int fd);

}  // namespace ega
