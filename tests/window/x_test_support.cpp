/*
 * Starts processes and X servers for tests, and observes or drives them from outside. Spawn is the
 * base of it all: ChildProcess, RunTool and Xvfb fork through it, and the process group it makes
 * for each child is what they later kill. An Xvfb comes first, since its Env() points both the
 * program under test and the xdotool runs at the same display. Typing keys, finding windows and
 * measuring them go through xdotool, while pixels, the keyboard map and client messages use one
 * Xlib connection opened on first need. Waits on a program or its window go through WaitFor, which
 * polls.
 */
#include "tests/window/x_test_support.h"

// Before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace ega::testing {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The current environment with `changes` applied, as NAME=VALUE strings.
std::vector<std::string> MakeEnvironment(const EnvChanges& changes) {
  // Inherited variables named in `changes` are dropped first, whether they are to be set or unset;
  // the second loop then appends only those with a value. An entry without '=' counts as a name in
  // full.
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string name(text.substr(0, text.find('=')));
    bool changed = false;
    for (const auto& change : changes) changed = changed || change.first == name;
    if (!changed) env.emplace_back(text);
  }
  for (const auto& [name, value] : changes) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

// The pointers borrow the strings' own buffers, so `strings` must stay alive and unchanged while
// they are used. The closing null is the end mark that execvpe needs.
std::vector<char*> CStrings(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and runs argv with `env`; stdout and stderr to the given fds (-1:
// /dev/null); `keep_fd` stays open in the child.
pid_t Spawn(std::vector<std::string> argv, const EnvChanges& changes, int stdout_fd, int stderr_fd,
            int keep_fd = -1) {
  // Everything that allocates memory happens before the fork, because the child of a threaded
  // process may find the allocator locked.
  std::vector<std::string> env = MakeEnvironment(changes);
  std::vector<char*> args = CStrings(argv);
  std::vector<char*> envp = CStrings(env);
  const pid_t pid = fork();
  // Taken by the parent, and also when fork fails and gives -1.
  if (pid != 0) return pid;
  // In the child: only async-signal-safe calls from here on. A test that
  // dies leaves no server or program behind.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // A process group of its own, numbered like the child's pid, lets kill(-pid) reach the child
  // together with whatever it starts.
  setpgid(0, 0);
  const int null_fd = open("/dev/null", O_RDWR);
  // dup2 leaves close-on-exec off on the copies, so the three standard streams survive the exec
  // while descriptors opened with O_CLOEXEC close.
  dup2(null_fd, STDIN_FILENO);
  dup2(stdout_fd >= 0 ? stdout_fd : null_fd, STDOUT_FILENO);
  dup2(stderr_fd >= 0 ? stderr_fd : null_fd, STDERR_FILENO);
  // Clears close-on-exec on this one descriptor, whose number the child has been told on its
  // command line.
  if (keep_fd >= 0) fcntl(keep_fd, F_SETFD, 0);
  execvpe(args[0], args.data(), envp.data());
  // Reached only when the exec fails; 127 is the shell's status for a command not found. _exit
  // skips the exit handlers and buffered output copied from the test process.
  _exit(127);
}

// Follows the shell's convention: a process killed by SIGKILL, signal 9, gives 128 + 9 = 137.
int DecodeStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// An empty path and a failed open both give -1, which Spawn turns into /dev/null. Truncating keeps
// lines of an earlier run from satisfying WaitForLine.
int OpenForWriting(const std::string& path) {
  return path.empty() ? -1 : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a timeout of 0,
// which WaitForExit(0.0) relies on. The timeout is not checked while the condition itself runs, so
// a slow one can overrun it.
bool WaitFor(const std::function<bool()>& condition, double timeout_seconds) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    if (condition()) return true;
    if (SecondsSince(start) > timeout_seconds) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// ---- TempDir ------------------------------------------------------------------

TempDir::TempDir() {
  // mkdtemp overwrites the six X's in place, hence the writable string. If it fails, path_ stays
  // empty and the destructor removes nothing.
  std::string pattern = (std::filesystem::temp_directory_path() / "egacolors-window-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

// ---- ChildProcess ---------------------------------------------------------------

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const EnvChanges& env,
                           const std::string& stdout_path, const std::string& stderr_path) {
  const int out = OpenForWriting(stdout_path);
  const int err = OpenForWriting(stderr_path);
  pid_ = Spawn(argv, env, out, err);
  // The child holds its own copies by now, so the parent's are no longer needed.
  if (out >= 0) close(out);
  if (err >= 0) close(err);
}

ChildProcess::~ChildProcess() {
  // A set status_ means the process was already reaped and its pid may belong to another one. The
  // test for a positive pid_ matters too: after a failed fork, -pid_ would be 1, another process
  // altogether.
  if (pid_ > 0 && !status_) {
    kill(-pid_, SIGKILL);
    int status = 0;
    // Reaps the killed process, which would otherwise remain as a zombie until the tests end.
    waitpid(pid_, &status, 0);
  }
}

std::optional<int> ChildProcess::WaitForExit(double timeout_seconds) {
  WaitFor(
      [&] {
        // An exit status can be collected only once, so it is kept in status_ and later calls
        // answer from there.
        if (status_) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = DecodeStatus(status);
        return status_.has_value();
      },
      timeout_seconds);
  return status_;
}

void ChildProcess::Signal(int signal_number) {
  // Goes to the process alone, not to its group, and is dropped once the process has been reaped.
  if (!status_) kill(pid_, signal_number);
}

// A timeout of 0 makes one check without blocking. It may reap the process and record its status
// on the way.
bool ChildProcess::running() { return !WaitForExit(0.0).has_value(); }

// ---- Tools --------------------------------------------------------------------

ToolResult RunTool(const std::vector<std::string>& argv, const EnvChanges& env, double timeout_seconds) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  const pid_t pid = Spawn(argv, env, pipe_fds[1], -1);
  // The read end reports end of file only when every copy of the write end is closed, this one
  // included.
  close(pipe_fds[1]);
  ToolResult result;
  const Clock::time_point start = Clock::now();
  char buffer[4096];
  for (;;) {
    pollfd ready{pipe_fds[0], POLLIN, 0};
    // Worked out afresh each round, so the limit covers the whole run and not each read: with 5 s
    // allowed and 1.5 s gone, poll waits at most 3500 ms.
    const int remaining_ms = static_cast<int>((timeout_seconds - SecondsSince(start)) * 1000);
    if (remaining_ms <= 0 || poll(&ready, 1, remaining_ms) <= 0) {
      // On a timeout or a failed poll the whole group is killed. The output so far is kept, and a
      // tool killed here ends with status 137.
      kill(-pid, SIGKILL);
      break;
    }
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.status = DecodeStatus(status);
  return result;
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  // A last line still without its newline is returned as well, and a file that cannot be opened
  // gives no lines.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool WaitForLine(const std::string& path, const std::string& line, double timeout_seconds) {
  return WaitFor(
      [&] {
        // The file is read again from the start at each poll, so no position has to be kept while
        // the child writes on.
        for (const std::string& l : ReadLines(path)) {
          if (l == line) return true;
        }
        return false;
      },
      timeout_seconds);
}

std::string DescribeFailedStart(ChildProcess& child, const std::string& stderr_path) {
  const std::optional<int> status = child.WaitForExit(0.0);
  std::string text = status ? "no window; the program ended with status " + std::to_string(*status)
                            : "no window; the program still runs";
  for (const std::string& line : ReadLines(stderr_path)) text += "\n  " + line;
  return text;
}

// ---- Xvfb ---------------------------------------------------------------------

Xvfb::Xvfb(const TempDir& dir, int width, int height) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  const int log = OpenForWriting(dir.File("xvfb.log"));
  // -displayfd: the server picks a free display and writes its number once
  // it accepts connections. -noreset: without it the server starts afresh
  // whenever its last client leaves, refusing connections meanwhile.
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0",
                std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                "-noreset"},
               {}, -1, log, pipe_fds[1]);
  if (log >= 0) close(log);
  // With the parent's write end closed, a server that dies before writing its number ends the read
  // loop at once, rather than after the poll timeout.
  close(pipe_fds[1]);
  std::string number;
  char c = 0;
  // The number arrives byte by byte up to a newline, so "99\n" gives 99. The loop gives up after
  // 30 s without a byte.
  pollfd ready{pipe_fds[0], POLLIN, 0};
  while (poll(&ready, 1, 30000) > 0 && read(pipe_fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
  close(pipe_fds[0]);
  if (!number.empty()) display_number_ = std::atoi(number.c_str());
  // Records a failure but cannot stop the test from a constructor; a fixture has to check
  // started() itself, as WindowSoundTest::SetUp does.
  if (!started()) ADD_FAILURE() << "Xvfb did not start; install it with make deps (see " << dir.File("xvfb.log") << ")";
}

Xvfb::~Xvfb() {
  // The connection closes while the server still runs, since Xlib ends the process when it loses
  // its server.
  if (connection_ != nullptr) XCloseDisplay(connection_);
  if (pid_ > 0) {
    // SIGTERM, unlike SIGKILL, lets the server remove its lock file and socket.
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
}

EnvChanges Xvfb::Env() const {
  return {{"DISPLAY", display()}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}};
}

bool Xvfb::Key(const std::vector<std::string>& keys) const {
  // True means that xdotool sent the keys, not that the program has handled them; callers wait for
  // a visible effect. The delay is in milliseconds.
  std::vector<std::string> argv{"xdotool", "key", "--delay", "30"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return RunTool(argv, Env()).status == 0;
}

namespace {

// Xlib's default handler ends the process on any error; a test reports it.
int ReportXError(Display*, XErrorEvent* error) {
  ADD_FAILURE() << "X error " << static_cast<int>(error->error_code) << " in request "
                << static_cast<int>(error->request_code);
  return 0;
}

}  // namespace

_XDisplay* Xvfb::Connection() {
  if (connection_ == nullptr && started()) {
    // The handler is set for the whole process, before the first request can fail.
    XSetErrorHandler(&ReportXError);
    connection_ = XOpenDisplay(display().c_str());
  }
  return connection_;
}

Rgb Xvfb::Pixel(int x, int y) {
  Display* display = Connection();
  if (display == nullptr) return {};
  // Reading from the root window gives what the screen shows at that point, whichever window
  // covers it. A point off the screen is an X error and leaves the image null.
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  // The casts to 8 bits drop the higher bytes: 0xAA5500 shifted by 16 gives 0xAA, by 8 gives 0x55,
  // and unshifted 0x00.
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  // The 24-bit TrueColor visual: 0xRRGGBB.
  return Rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
             static_cast<std::uint8_t>(pixel)};
}

bool Xvfb::AddKeysym(const std::string& name) {
  Display* display = Connection();
  const KeySym keysym = XStringToKeysym(name.c_str());
  if (display == nullptr || keysym == NoSymbol) return false;
  int min_keycode = 0;
  int max_keycode = 0;
  XDisplayKeycodes(display, &min_keycode, &max_keycode);
  int per_keycode = 0;
  // A flat table with per_keycode entries for each key. With min_keycode 8 and 7 entries a key,
  // keycode 10 has the entries 14 to 20.
  KeySym* map = XGetKeyboardMapping(display, static_cast<KeyCode>(min_keycode), max_keycode - min_keycode + 1, &per_keycode);
  // 0 can stand for "none found", as X keycodes start at 8.
  int spare = 0;
  for (int keycode = max_keycode; keycode >= min_keycode && spare == 0; --keycode) {
    bool empty = true;
    for (int i = 0; i < per_keycode; ++i) empty = empty && map[(keycode - min_keycode) * per_keycode + i] == NoSymbol;
    if (empty) spare = keycode;
  }
  XFree(map);
  if (spare == 0) return false;
  // The same symbol unshifted and shifted, so the state of Shift makes no difference.
  KeySym symbols[2] = {keysym, keysym};
  XChangeKeyboardMapping(display, spare, 2, symbols, 1);
  // Waits until the server has taken the new map, because xdotool reads it over a connection of
  // its own.
  XSync(display, False);
  return true;
}

void Xvfb::RequestClose(unsigned long window) {
  Display* display = Connection();
  if (display == nullptr) return;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

void Xvfb::WatchWindowManagerRequests() {
  Display* display = Connection();
  if (display == nullptr) return;
  // Messages to a window manager are sent to the root window for clients that select substructure
  // events. The Notify mask only listens, whereas the Redirect mask would hold back the mapping of
  // windows.
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // The selection is in force on return, so a request made right afterwards is not missed.
  XSync(display, False);
}

std::vector<std::string> Xvfb::WindowManagerRequests() {
  std::vector<std::string> requests;
  Display* display = Connection();
  if (display == nullptr) return requests;
  // The round trip brings in every event the server has sent so far. The loop then takes them off
  // the queue, so a later call returns only newer requests.
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // The same mask also reports windows being created, mapped or moved; those events are skipped.
    if (event.type != ClientMessage || event.xclient.format != 32) continue;
    const auto name = [&](long atom) {
      char* text = atom != 0 ? XGetAtomName(display, static_cast<Atom>(atom)) : nullptr;
      const std::string result = text != nullptr ? text : "0";
      if (text != nullptr) XFree(text);
      return result;
    };
    requests.push_back(name(static_cast<long>(event.xclient.message_type)) + " " +
                       std::to_string(event.xclient.data.l[0]) + " " + name(event.xclient.data.l[1]));
  }
  return requests;
}

// ---- Windows ------------------------------------------------------------------

namespace {

// Parses NAME=value lines: in "WIDTH=640" the '=' is at 5, so atoi starts at 6 and gives 640.
// Other names are ignored, and a failing xdotool, as for a window that has gone, gives nothing.
std::optional<XWindow> Geometry(const Xvfb& x, unsigned long id) {
  const ToolResult result = RunTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(id)}, x.Env());
  if (result.status != 0) return std::nullopt;
  XWindow window;
  window.id = id;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals);
    const int value = std::atoi(line.c_str() + equals + 1);
    if (name == "X") window.x = value;
    if (name == "Y") window.y = value;
    if (name == "WIDTH") window.width = value;
    if (name == "HEIGHT") window.height = value;
  }
  return window;
}

}  // namespace

std::optional<XWindow> FindWindow(const Xvfb& x, const ChildProcess& owner, double timeout_seconds) {
  std::optional<XWindow> window;
  ToolResult last;
  WaitFor(
      [&] {
        last = RunTool({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(owner.pid())}, x.Env(), 5.0);
        // xdotool may list several windows, one a line; strtoul stops at the first newline and so
        // takes the first. If its geometry cannot be read, the next poll searches again.
        const unsigned long id = last.status == 0 ? std::strtoul(last.output.c_str(), nullptr, 10) : 0;
        if (id != 0) window = Geometry(x, id);
        return window.has_value();
      },
      timeout_seconds);
  if (!window) {
    ADD_FAILURE() << "xdotool search --pid " << owner.pid() << ": status " << last.status << ", " << last.output;
    return std::nullopt;
  }
  // Key() types into the focused window, and no window manager is started here to assign the
  // focus.
  RunTool({"xdotool", "windowfocus", "--sync", std::to_string(window->id)}, x.Env());
  return window;
}

std::string WindowTitle(const Xvfb& x, unsigned long window) {
  std::string title = RunTool({"xdotool", "getwindowname", std::to_string(window)}, x.Env()).output;
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

bool ResizeWindow(const Xvfb& x, XWindow& window, int width, int height) {
  // At the top left, so that the whole window stays on the screen.
  RunTool({"xdotool", "windowmove", "--sync", std::to_string(window.id), "0", "0"}, x.Env());
  // The results of both tools are ignored; the wait below decides by the geometry actually
  // reached.
  RunTool({"xdotool", "windowsize", "--sync", std::to_string(window.id), std::to_string(width), std::to_string(height)},
          x.Env());
  return WaitForGeometry(x, window, 0, 0, width, height, 10.0);
}

std::optional<XWindow> WindowGeometry(const Xvfb& x, unsigned long window) { return Geometry(x, window); }

bool WaitForGeometry(const Xvfb& x, XWindow& window, int left, int top, int width, int height,
                     double timeout_seconds) {
  return WaitFor(
      [&] {
        const std::optional<XWindow> now = Geometry(x, window.id);
        const bool done = now && now->x == left && now->y == top && now->width == width && now->height == height;
        // The caller's `window` changes only on an exact match and keeps its old geometry after a
        // timeout.
        if (done) window = *now;
        return done;
      },
      timeout_seconds);
}

}  // namespace ega::testing
