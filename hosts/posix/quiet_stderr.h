// Keeps the standard error of the process away from the terminal for a
// while. Sound libraries print their complaints there when no sound device
// can be opened, which is an ordinary situation for this program: it then
// plays silently.
#pragma once

namespace ega {

class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_fd_ = -1;  // the real standard error, to restore; -1 if not moved
};

}  // namespace ega
