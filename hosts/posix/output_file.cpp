#include "hosts/posix/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <variant>

#include "hosts/posix/write_signals.h"

namespace ega {
namespace {

// More links than this in a row are a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;
// A temporary name is the target's name with a dot before and a unique
// suffix after; the name is cut so that the whole stays a valid file name.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kTemporaryAttempts = 100;

// What a path names, once its links are followed.
struct Descriptor {
  int fd;  // one of this process's, written at its position and left open
};
struct InPlace {
  std::string path;  // a device, a FIFO, a socket: opened and written as it is
};
struct Replaceable {
  std::string path;  // the file itself, all links followed
  std::optional<struct stat> existing;  // nothing: a new file
};
using Target = std::variant<Descriptor, InPlace, Replaceable, int>;  // int: errno

std::optional<int> ParseDescriptor(std::string_view digits) {
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || fd < 0) return std::nullopt;
  return fd;
}

// The descriptor a path names by itself: "-", the standard streams under
// /dev, and this process's entries of /dev/fd and /proc.
std::optional<int> DescriptorNamed(std::string_view path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  if (path == "/dev/stdin") return STDIN_FILENO;
  const std::string own_proc = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (std::string_view folder : {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/"),
                                  std::string_view(own_proc)}) {
    if (path.starts_with(folder)) return ParseDescriptor(path.substr(folder.size()));
  }
  return std::nullopt;
}

// The path a symbolic link points to, relative to the link's folder.
std::variant<std::string, int> FollowLink(const std::string& link) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  if (length < 0) return errno;
  if (static_cast<std::size_t>(length) == sizeof buffer) return ENAMETOOLONG;
  const std::filesystem::path target(std::string(buffer, static_cast<std::size_t>(length)));
  if (target.is_absolute()) return target.string();
  return (std::filesystem::path(link).parent_path() / target).string();
}

// A link whose text names nothing may still lead somewhere: the links of
// /proc lead to pipes and sockets that have no path.
Target ThroughLinkToNoPath(const std::string& link, const std::string& missing) {
  struct stat status {};
  if (stat(link.c_str(), &status) != 0) return Replaceable{missing, std::nullopt};
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return InPlace{link};
}

Target Resolve(const std::string& path) {
  std::string current = path;
  std::optional<std::string> last_link;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (std::optional<int> fd = DescriptorNamed(current)) return Descriptor{*fd};
    struct stat status {};
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return errno;
      if (last_link) return ThroughLinkToNoPath(*last_link, current);
      return Replaceable{current, std::nullopt};
    }
    if (S_ISLNK(status.st_mode)) {
      std::variant<std::string, int> next = FollowLink(current);
      if (const int* error = std::get_if<int>(&next)) return *error;
      last_link = current;
      current = std::get<std::string>(std::move(next));
      continue;
    }
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (S_ISREG(status.st_mode)) return Replaceable{current, status};
    return InPlace{current};
  }
  return ELOOP;
}

// Writes all of `bytes`, waiting while a non-blocking descriptor is full.
// Returns 0 or the errno of the failure.
int WriteAll(int fd, std::string_view bytes) {
  SigpipeBlock block;
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return EIO;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd ready{fd, POLLOUT, 0};
      poll(&ready, 1, -1);
      continue;
    }
    const int error = errno;
    if (error == EPIPE) block.DiscardRaised();
    return error;
  }
  return 0;
}

int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = open(path, flags, mode);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int CloseChecked(int fd) { return close(fd) == 0 || errno == EINTR ? 0 : errno; }

int WriteInPlace(const std::string& path, std::string_view bytes) {
  const int fd = OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = WriteAll(fd, bytes);
  const int close_error = CloseChecked(fd);
  return error != 0 ? error : close_error;
}

std::string UniqueSuffix(int attempt) {
  static unsigned counter = 0;
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char text[64];
  const int length = std::snprintf(text, sizeof text, ".%d-%x-%llx-%x.tmp", static_cast<int>(getpid()), ++counter,
                                   ticks & 0xffffffffffULL, static_cast<unsigned>(attempt));
  return std::string(text, static_cast<std::size_t>(length));
}

// A new file beside `target` that nobody else has, created with 0666 less
// the umask; its name is put in `temporary`. Returns the descriptor or -errno.
int CreateTemporary(const std::filesystem::path& target, std::string& temporary) {
  const std::string name = target.filename().string().substr(0, kMaxNameInTemporary);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary = (target.parent_path() / ("." + name + UniqueSuffix(attempt))).string();
    const int fd = OpenRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -errno;
  }
  return -EEXIST;
}

// The old file's permission bits on the new one, and its owner where the
// user may give it away (as root); otherwise the new file is the user's own.
int KeepAttributes(int fd, const struct stat& old) {
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    [[maybe_unused]] const bool owner_kept = fchown(fd, old.st_uid, old.st_gid) == 0;
  }
  return fchmod(fd, old.st_mode & 07777) == 0 ? 0 : errno;
}

int Replace(const Replaceable& target, std::string_view bytes) {
  const std::filesystem::path path(target.path);
  if (!path.has_filename()) return EISDIR;
  if (target.existing && faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  std::string temporary;
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return -fd;
  int error = WriteAll(fd, bytes);
  if (error == 0 && target.existing) error = KeepAttributes(fd, *target.existing);
  if (error == 0 && fsync(fd) != 0) error = errno;
  const int close_error = CloseChecked(fd);
  if (error == 0) error = close_error;
  if (error == 0 && rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  return error;
}

int Write(const Target& target, std::string_view bytes) {
  if (const int* error = std::get_if<int>(&target)) return *error;
  if (const auto* descriptor = std::get_if<Descriptor>(&target)) return WriteAll(descriptor->fd, bytes);
  if (const auto* in_place = std::get_if<InPlace>(&target)) return WriteInPlace(in_place->path, bytes);
  return Replace(std::get<Replaceable>(target), bytes);
}

}  // namespace

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
  const int error = Write(Resolve(path), bytes);
  if (error == 0) return {};
  return "cannot write " + path + ": " + std::strerror(error);
}

}  // namespace ega
