// SDL reaches for the desktop's session bus (D-Bus) whenever a part of it
// starts, for input methods and thread priorities. With no session bus in
// sight, the bus library forks a child that looks for dbus-launch in every
// folder of PATH to start one, even where there is no dbus-launch anywhere:
// a few milliseconds of the window's start spent on a certain failure.
// Where nothing could give a session bus, the address "disabled:" tells
// the bus library so at once, and SDL goes on without one, as it would
// after the failed search.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ega {

// Where the bus library looks for dbus-launch before PATH, on this system
// or as it may have been built elsewhere; a PATH left unset searches the
// system's own folders, which are among these.
inline constexpr std::array<std::string_view, 3> kBusLauncherFolders = {"/usr/bin", "/bin", "/usr/local/bin"};

// What the bus library goes by, from the environment: null for an unset
// variable.
struct SessionBusEnvironment {
  const char* address = nullptr;         // DBUS_SESSION_BUS_ADDRESS
  const char* runtime_folder = nullptr;  // XDG_RUNTIME_DIR, which may hold the bus's socket "bus"
  const char* path = nullptr;            // PATH, searched for dbus-launch
};

// Whether the bus library could find a session bus, or try to start one:
// an address, anything named "bus" in the runtime folder, or a dbus-launch
// in `launcher_folders` or on the PATH.
bool SessionBusReachable(const SessionBusEnvironment& environment,
                         std::span<const std::string_view> launcher_folders = kBusLauncherFolders);

// While it lives, the environment says "no session bus" where none could
// be reached; afterwards it is as it was, for the programs started later
// (the printer's spooler).
class NoSessionBusShortcut {
 public:
  explicit NoSessionBusShortcut(std::span<const std::string_view> launcher_folders = kBusLauncherFolders);
  ~NoSessionBusShortcut();
  NoSessionBusShortcut(const NoSessionBusShortcut&) = delete;
  NoSessionBusShortcut& operator=(const NoSessionBusShortcut&) = delete;

 private:
  bool set_ = false;                     // the address was set here
  std::optional<std::string> previous_;  // what it was: unset, or empty
};

}  // namespace ega
