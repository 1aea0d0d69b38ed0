// What the window tests need around the program: a private X server
// (Xvfb), processes started with their own environment, keys typed with
// xdotool, and screenshots of the X screen.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/types.h"

struct _XDisplay;

namespace ega::testing {

// How long a window test waits for a window, a line, a picture or an exit
// before it fails.
constexpr double kTimeoutSeconds = 20.0;

// Polls `condition` until it holds or `timeout_seconds` have passed.
bool WaitFor(const std::function<bool()>& condition, double timeout_seconds);

// A fresh directory for one test, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Environment changes for a child: a value to set, or nothing to unset.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// A process started by a test; killed if it is still running at the end.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env, const std::string& stdout_path,
               const std::string& stderr_path);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status once the process has ended within `timeout_seconds`
  // (128 + the signal for one killed by a signal); nothing if it still runs.
  std::optional<int> WaitForExit(double timeout_seconds);
  void Signal(int signal_number);
  bool running();
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// A tool run to its end: exit status and standard output.
struct ToolResult {
  int status = -1;
  std::string output;
};
ToolResult RunTool(const std::vector<std::string>& argv, const EnvChanges& env, double timeout_seconds = 30.0);

// The lines a child wrote to a file so far.
std::vector<std::string> ReadLines(const std::string& path);
// Waits until `path` holds the line `line`.
bool WaitForLine(const std::string& path, const std::string& line, double timeout_seconds);

// Why a program's window did not come: whether it still runs, its exit
// status and what it wrote to `stderr_path`.
std::string DescribeFailedStart(ChildProcess& child, const std::string& stderr_path);

// An X server of 24-bit colour on a free display, for one test.
class Xvfb {
 public:
  static constexpr int kScreenWidth = 1280;
  static constexpr int kScreenHeight = 1024;

  // Starts a server of `width` x `height`; fails the test when it cannot.
  explicit Xvfb(const TempDir& dir, int width = kScreenWidth, int height = kScreenHeight);
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool started() const { return display_number_ >= 0; }
  // ":N", for DISPLAY.
  std::string display() const { return ":" + std::to_string(display_number_); }
  // DISPLAY set to this server; WAYLAND_DISPLAY and SDL_VIDEODRIVER unset.
  EnvChanges Env() const;

  // Types keys with xdotool into the focused window ("F2", "Return", ...).
  bool Key(const std::vector<std::string>& keys) const;
  // The colour of the screen at (x, y) right now.
  Rgb Pixel(int x, int y);
  // Puts the keysym `name` (such as "eacute") on a spare key of the
  // server's keyboard, so that xdotool types it without remapping a key
  // for the moment of the key press, which races with the program.
  bool AddKeysym(const std::string& name);
  // Asks a window to close, as a window manager's close button does.
  void RequestClose(unsigned long window);
  // From now on, notes what clients ask the window manager for: the
  // messages they send to the root window. A server without one does
  // nothing with them, but they show what a window asked.
  void WatchWindowManagerRequests();
  // The requests so far, as the message's name and the names of the atoms
  // it carries, such as "_NET_WM_STATE 1 _NET_WM_STATE_FULLSCREEN".
  std::vector<std::string> WindowManagerRequests();

 private:
  _XDisplay* Connection();

  pid_t pid_ = -1;
  int display_number_ = -1;
  _XDisplay* connection_ = nullptr;
};

// A top-level window found by its title.
struct XWindow {
  unsigned long id = 0;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Waits for the window of `owner`, gives it the keyboard focus and returns
// where it is.
std::optional<XWindow> FindWindow(const Xvfb& x, const ChildProcess& owner, double timeout_seconds);
// The window's title now.
std::string WindowTitle(const Xvfb& x, unsigned long window);
// Where the window is and how large, now.
std::optional<XWindow> WindowGeometry(const Xvfb& x, unsigned long window);
// Waits until the window is `width` x `height` at (x, y), and updates
// `window` to it.
bool WaitForGeometry(const Xvfb& x, XWindow& window, int left, int top, int width, int height,
                     double timeout_seconds);
// Resizes the window and waits until it has the new size.
bool ResizeWindow(const Xvfb& x, XWindow& window, int width, int height);

}  // namespace ega::testing
