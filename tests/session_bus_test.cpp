/*
 * Checks which environments count as able to reach a session bus, and when NoSessionBusShortcut
 * replaces the bus address. The first test hands made-up environments straight to
 * SessionBusReachable; the second changes the process's real environment through ScopedVariable
 * and reads it back with Address. Both point at folders built by BusPlaces, so the machine's own
 * bus and PATH do not decide the outcome.
 */
#include "hosts/sdl/session_bus.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/temp_files.h"

namespace ega {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A folder with an executable dbus-launch, one with a dbus-launch that is
// not executable, one with nothing, and a runtime folder with a bus socket's
// name in it.
struct BusPlaces {
  // Must stay the first member: the initializers below run in declaration order, and each calls
  // Folder, which creates its folder inside dir.
  TempDir dir;
  std::string launcher = Folder("launcher");
  std::string not_executable = Folder("not-executable");
  std::string empty = Folder("empty");
  std::string runtime = Folder("runtime");

  BusPlaces() {
    WriteFile(dir / "launcher/dbus-launch", "#!/bin/sh\n");
    chmod((dir / "launcher/dbus-launch").c_str(), 0755);
    WriteFile(dir / "not-executable/dbus-launch", "");
    chmod((dir / "not-executable/dbus-launch").c_str(), 0644);
    // A plain file, not a socket, yet the runtime folder case expects a bus to be reachable.
    WriteFile(dir / "runtime/bus", "");
  }
  std::string Folder(const std::string& name) {
    std::filesystem::create_directory(dir / name);
    return (dir / name).string();
  }
};

TEST(SessionBus, ReachableThroughAnyOfTheBusLibrarysWays) {
  BusPlaces places;
  // The empty folder comes first, so the launcher is found only if the search goes on past it.
  const std::string launcher_second = places.empty + ":" + places.launcher;
  const std::string not_executable = places.empty + ":" + places.not_executable;
  const std::vector<std::string_view> launcher_folder = {places.launcher};
  const std::vector<std::string_view> no_folders;
  struct Case {
    const char* name;
    SessionBusEnvironment environment;
    std::span<const std::string_view> launcher_folders;
    bool reachable;
  };
  const Case cases[] = {
      {"an address", {"unix:path=/nowhere", nullptr, places.empty.c_str()}, no_folders, true},
      {"nothing at all", {nullptr, nullptr, nullptr}, no_folders, false},
      {"an empty address, as none", {"", nullptr, places.empty.c_str()}, no_folders, false},
      {"the runtime folder's bus", {nullptr, places.runtime.c_str(), places.empty.c_str()}, no_folders, true},
      {"a runtime folder without a bus", {nullptr, places.empty.c_str(), places.empty.c_str()}, no_folders, false},
      {"dbus-launch later on the PATH", {nullptr, nullptr, launcher_second.c_str()}, no_folders, true},
      {"a dbus-launch that cannot run", {nullptr, nullptr, not_executable.c_str()}, no_folders, false},
      {"dbus-launch where the library looks first", {nullptr, nullptr, places.empty.c_str()}, launcher_folder, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionBusReachable(c.environment, c.launcher_folders), c.reachable) << c.name;
  }
}

// Sets an environment variable, or unsets it, for a test, and puts back
// what it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may not outlive the setenv or unsetenv
    // that follows.
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  // An unset variable and an empty one are restored differently, which is why old_ is optional.
  ~ScopedVariable() { Set(old_ ? old_->c_str() : nullptr); }

 private:
  void Set(const char* value) {
    if (value != nullptr) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }
  const char* name_;
  std::optional<std::string> old_;
};

std::optional<std::string> Address() {
  const char* value = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

TEST(SessionBus, ShortcutSaysNoBusOnlyWhileItLives) {
  BusPlaces places;
  const ScopedVariable runtime("XDG_RUNTIME_DIR", nullptr);
  const ScopedVariable path("PATH", places.empty.c_str());
  const std::vector<std::string_view> no_folders;
  // The cast gives both list elements one type, without which the loop's list could not be
  // deduced.
  for (const char* before : {static_cast<const char*>(nullptr), ""}) {
    const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", before);
    {
      // The inner block destroys the shortcut before the address is compared with its earlier
      // state, unset or empty.
      const NoSessionBusShortcut shortcut(no_folders);
      EXPECT_EQ(Address(), "disabled:");
    }
    EXPECT_EQ(Address(), before != nullptr ? std::optional<std::string>(before) : std::nullopt);
  }
  const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", nullptr);
  // Nests over the earlier PATH guard; destruction in reverse order puts back the empty folder
  // first, then the original PATH.
  const ScopedVariable launcher_path("PATH", places.launcher.c_str());
  const NoSessionBusShortcut shortcut(no_folders);
  EXPECT_EQ(Address(), std::nullopt) << "dbus-launch could start a bus";
}

}  // namespace
}  // namespace ega
