// Messages on standard error while the program has the terminal would be
// drawn over its screen and lost with the alternate screen. When standard
// error is the terminal, they are kept in a temporary file instead and
// shown once the terminal has been given back (at the end, or at a
// suspension), in the order they came.
#pragma once

namespace ega {

class HeldStderr {
 public:
  HeldStderr() = default;
  ~HeldStderr();
  HeldStderr(const HeldStderr&) = delete;
  HeldStderr& operator=(const HeldStderr&) = delete;

  // Starts keeping the messages, if standard error is a terminal.
  void Hold();
  // Puts standard error back and writes the messages kept to it.
  void Release();

 private:
  int saved_fd_ = -1;  // standard error as it was, while held
  int file_fd_ = -1;   // the messages kept
};

}  // namespace ega
