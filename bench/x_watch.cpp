// Times what a window program shows on an X server, from outside it, the
// same way for any program: the server reports every change of the screen
// (the Damage extension on the root window), and keys are typed through the
// server itself (XTEST), so that no tool's start-up is in the figures.
//
//   x_watch first-picture RUNS COMMAND [ARG]...
//       starts COMMAND RUNS times; each time, the milliseconds from the start
//       until the screen first shows something other than black, then the
//       program is ended (SIGTERM, its whole process group)
//   x_watch key-latency RUNS KEYSYM [KEYSYM]...
//       types the keys in turn, RUNS in all, into the window that has the
//       focus; for each, the milliseconds from the key press until the
//       screen changes; between keys, a pause for the picture to settle
//
// Prints one line: median, min and max in milliseconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct XScreenWatch {
  Display* display = nullptr;
  Window root = 0;
  int damage_event = 0;
  Damage damage = 0;
};

bool OpenScreen(XScreenWatch& screen) {
  screen.display = XOpenDisplay(nullptr);
  if (screen.display == nullptr) {
    std::fprintf(stderr, "x_watch: cannot open the display\n");
    return false;
  }
  int error_base = 0;
  int major = 0;
  int minor = 0;
  if (!XDamageQueryExtension(screen.display, &screen.damage_event, &error_base) ||
      !XTestQueryExtension(screen.display, &error_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "x_watch: the X server lacks the Damage or XTEST extension\n");
    return false;
  }
  screen.root = DefaultRootWindow(screen.display);
  // Every drawing on the screen, each as its own rectangle.
  screen.damage = XDamageCreate(screen.display, screen.root, XDamageReportRawRectangles);
  XSync(screen.display, False);
  return true;
}

// The next damaged rectangle, if one comes within `timeout_ms`.
std::optional<XRectangle> NextDamage(XScreenWatch& screen, double timeout_ms) {
  const Clock::time_point start = Clock::now();
  for (;;) {
    while (XPending(screen.display) > 0) {
      XEvent event;
      XNextEvent(screen.display, &event);
      if (event.type == screen.damage_event + XDamageNotify) {
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        return notify.area;
      }
    }
    const double left = timeout_ms - MillisecondsSince(start);
    if (left <= 0) return std::nullopt;
    pollfd ready{ConnectionNumber(screen.display), POLLIN, 0};
    poll(&ready, 1, static_cast<int>(left) + 1);
  }
}

// Drops every change reported so far.
void DrainDamage(XScreenWatch& screen) {
  XSync(screen.display, False);
  while (NextDamage(screen, 0.0)) {
  }
}

bool ShowsSomething(XScreenWatch& screen, const XRectangle& area) {
  if (area.width == 0 || area.height == 0) return false;
  XImage* image = XGetImage(screen.display, screen.root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  bool found = false;
  for (int y = 0; y < area.height && !found; ++y) {
    for (int x = 0; x < area.width && !found; ++x) found = (XGetPixel(image, x, y) & 0xFFFFFF) != 0;
  }
  XDestroyImage(image);
  return found;
}

void PrintFigures(const char* what, std::vector<double> times) {
  if (times.empty()) {
    std::printf("%s: no measurement\n", what);
    return;
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("%s: median %.1f ms, min %.1f ms, max %.1f ms over %zu\n", what, median, times.front(), times.back(), n);
}

pid_t Start(char** argv) {
  const pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    // What the program says is not part of the figures.
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, STDOUT_FILENO);
    dup2(null_fd, STDERR_FILENO);
    execvp(argv[0], argv);
    _exit(127);
  }
  return pid;
}

void End(pid_t pid) {
  kill(-pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

int FirstPicture(XScreenWatch& screen, int runs, char** command) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    DrainDamage(screen);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Start(command);
    std::optional<double> shown;
    while (!shown && MillisecondsSince(start) < 10000) {
      const std::optional<XRectangle> area = NextDamage(screen, 100);
      if (area && ShowsSomething(screen, *area)) shown = MillisecondsSince(start);
    }
    End(pid);
    if (!shown) {
      std::fprintf(stderr, "x_watch: %s showed nothing within 10 s\n", command[0]);
      return 1;
    }
    times.push_back(*shown);
    // The screen is black again once the window has gone.
    usleep(200000);
  }
  PrintFigures("start to first picture", times);
  return 0;
}

int KeyLatency(XScreenWatch& screen, int runs, const std::vector<KeySym>& keys) {
  std::vector<double> times;
  std::srand(1);
  for (int run = 0; run < runs; ++run) {
    const KeyCode code = XKeysymToKeycode(screen.display, keys[static_cast<std::size_t>(run) % keys.size()]);
    // A pause, a little different each time, so that the key does not fall
    // at the same point of any cycle the program has.
    usleep(300000 + static_cast<useconds_t>(std::rand() % 50000));
    DrainDamage(screen);
    const Clock::time_point start = Clock::now();
    XTestFakeKeyEvent(screen.display, code, True, CurrentTime);
    XTestFakeKeyEvent(screen.display, code, False, CurrentTime);
    XFlush(screen.display);
    if (NextDamage(screen, 2000)) {
      times.push_back(MillisecondsSince(start));
    } else {
      std::fprintf(stderr, "x_watch: no change of the screen within 2 s of a key\n");
    }
  }
  PrintFigures("key press to changed picture", times);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: x_watch first-picture RUNS COMMAND [ARG]...\n"
               "       x_watch key-latency RUNS KEYSYM [KEYSYM]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  const std::string mode = argv[1];
  const int runs = std::atoi(argv[2]);
  if (runs <= 0) return Usage();
  XScreenWatch screen;
  if (!OpenScreen(screen)) return 1;
  if (mode == "first-picture") return FirstPicture(screen, runs, argv + 3);
  if (mode == "key-latency") {
    std::vector<KeySym> keys;
    for (int i = 3; i < argc; ++i) {
      const KeySym key = XStringToKeysym(argv[i]);
      if (key == NoSymbol) {
        std::fprintf(stderr, "x_watch: unknown key %s\n", argv[i]);
        return 2;
      }
      keys.push_back(key);
    }
    return KeyLatency(screen, runs, keys);
  }
  return Usage();
}
