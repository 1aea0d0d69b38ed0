/*
 * Looks for signs of a session bus and, finding none, swaps the bus address for the lifetime of an
 * object. The constructor asks SessionBusReachable, which stops at the first sign; the destructor
 * undoes only a change that succeeded.
 */
#include "hosts/sdl/session_bus.h"

#include <unistd.h>

#include <cstdlib>

namespace ega {
namespace {

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kNoBus = "disabled:";

bool Empty(const char* value) { return value == nullptr || *value == '\0'; }

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool LauncherIn(std::string_view folder) {
  // An empty PATH entry means the current folder; unchanged, it would test "/dbus-launch" in the
  // root.
  if (folder.empty()) folder = ".";
  return access((std::string(folder) + "/dbus-launch").c_str(), X_OK) == 0;
}

bool LauncherOnPath(std::string_view path) {
  for (;;) {
    const std::size_t colon = path.find(':');
    // At the last entry colon is npos, so substr takes all that remains: "/a:/b" tests "/a", then
    // "/b".
    if (LauncherIn(path.substr(0, colon))) return true;
    if (colon == std::string_view::npos) return false;
    path.remove_prefix(colon + 1);
  }
}

}  // namespace

bool SessionBusReachable(const SessionBusEnvironment& environment, std::span<const std::string_view> launcher_folders) {
  if (!Empty(environment.address)) return true;
  if (!Empty(environment.runtime_folder) && Exists(std::string(environment.runtime_folder) + "/bus")) return true;
  for (const std::string_view folder : launcher_folders) {
    if (LauncherIn(folder)) return true;
  }
  return environment.path != nullptr && LauncherOnPath(environment.path);
}

NoSessionBusShortcut::NoSessionBusShortcut(std::span<const std::string_view> launcher_folders) {
  const char* address = std::getenv(kAddressVariable);
  if (SessionBusReachable({address, std::getenv("XDG_RUNTIME_DIR"), std::getenv("PATH")}, launcher_folders)) return;
  // Copied before setenv, which may invalidate getenv's pointer.
  if (address != nullptr) previous_ = address;
  set_ = setenv(kAddressVariable, kNoBus, 1) == 0;
}

NoSessionBusShortcut::~NoSessionBusShortcut() {
  if (!set_) return;
  // An address that was empty returns as empty, not unset.
  if (previous_) {
    setenv(kAddressVariable, previous_->c_str(), 1);
  } else {
    unsetenv(kAddressVariable);
  }
}

}  // namespace ega
