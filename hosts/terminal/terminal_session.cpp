#include "hosts/terminal/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ega {
namespace {

// The alternate screen, no autowrap, the cursor hidden, the screen cleared.
constexpr std::string_view kTakeScreen = "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J";
// Colours reset, the cursor shown in the terminal's own shape, autowrap on,
// the normal screen.
constexpr std::string_view kGiveBackScreen = "\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h\x1b[?1049l";

termios RawSettings(termios settings) {
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  settings.c_cc[VQUIT] = _POSIX_VDISABLE;
  return settings;
}

}  // namespace

bool IsTerminal(int fd) { return isatty(fd) == 1; }

Expected<void> TerminalSession::Take() {
  if (taken_) return Done();
  if (tcgetattr(input_fd_, &saved_) != 0) {
    return Failure{std::string("the terminal cannot be used: ") + std::strerror(errno)};
  }
  const termios raw = RawSettings(saved_);
  if (tcsetattr(input_fd_, TCSADRAIN, &raw) != 0) {
    return Failure{std::string("the terminal cannot be set up: ") + std::strerror(errno)};
  }
  taken_ = true;
  Write(kTakeScreen);
  return Done();
}

void TerminalSession::GiveBack() {
  if (!taken_) return;
  taken_ = false;
  Write(kGiveBackScreen);
  // Keys typed but not read are the program's, not the shell's.
  tcsetattr(input_fd_, TCSAFLUSH, &saved_);
}

TerminalSize TerminalSession::Size() const {
  winsize size{};
  if (ioctl(output_fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return {};
  TerminalSize result{size.ws_col, size.ws_row, 0, 0};
  if (size.ws_xpixel > 0 && size.ws_ypixel > 0) {
    result.cell_width_px = size.ws_xpixel / size.ws_col;
    result.cell_height_px = size.ws_ypixel / size.ws_row;
  }
  return result;
}

void TerminalSession::Write(std::string_view bytes) {
  while (!bytes.empty() && !output_broken_) {
    const ssize_t written = write(output_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      // An output that someone made non-blocking: wait until it takes more.
      pollfd ready{output_fd_, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (written < 0 && errno != EINTR) {
      output_broken_ = true;
    }
  }
}

}  // namespace ega
