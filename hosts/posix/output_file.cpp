#include "hosts/posix/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <variant>

#include "console/expected.h"
#include "hosts/posix/end_signals.h"
#include "hosts/posix/write_signals.h"
#include "hosts/script/quoted.h"

namespace ega {
namespace {

// More links than this in a row are a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;
// A temporary name is the target's name with a dot before and a unique
// suffix after; the name is cut so that the whole stays a valid file name.
constexpr std::size_t kMaxNameInTemporary = 200;
constexpr int kTemporaryAttempts = 100;
// A descriptor that blocks is written a part at a time, no more than a pipe
// takes without blocking once it says that it has room.
constexpr std::size_t kBlockingPartBytes = 4096;
// Until its content is complete, a new file may be read by its owner alone.
constexpr mode_t kPrivateMode = 0600;

constexpr const char* kStickyLinkRefused =
    "it is a link in a sticky folder that anyone may write to, and belongs neither to you nor to the folder's "
    "owner";
constexpr const char* kNoReader = "no process has the FIFO open for reading";

Failure Interrupted() { return {std::string("interrupted by ") + EndSignalName(PendingEndSignal())}; }

// A call that failed with `error`, said as its errno's text; a call cut
// short by a signal was cut short by an end signal.
Failure SystemFailure(int error) {
  if (error == EINTR) return Interrupted();
  return {std::strerror(error)};
}

// A descriptor of this file's own, closed when it goes.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes it; a close cut short by a signal has closed it all the same.
  Expected<void> Close() {
    const int result = close(std::exchange(fd_, -1));
    if (result == 0 || errno == EINTR) return Done();
    return SystemFailure(errno);
  }

 private:
  int fd_ = -1;
};

// What one write is: its bytes, how long a part may wait to be taken, and
// the count of end signals before it, which a new one changes.
struct Writing {
  std::string_view bytes;
  double stalled_write_seconds;
  std::uint32_t since;
};

// ---- What a path names -------------------------------------------------------

// What a path names, once its links are followed.
struct Descriptor {
  int fd;  // one of this process's, written at its position and left open
};
struct InPlace {
  Fd folder;
  std::string name;           // a device, a FIFO, a socket, a terminal in `folder`
  mode_t type;                // its S_IFMT bits
  bool through_link = false;  // `name` is a link of /proc to a thing with no path
};
struct Replaceable {
  Fd folder;
  std::string name;                     // a regular file in `folder`, or nothing yet
  std::optional<struct stat> existing;  // nothing: a new file
};
using Target = std::variant<Descriptor, InPlace, Replaceable, Failure>;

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

// A path as its folder and its last name; a path that ends in "/" names a
// folder, whose last name is ".".
std::pair<std::string, std::string> Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  const std::string name = path.substr(slash + 1);
  return {slash == 0 ? "/" : path.substr(0, slash), name.empty() ? "." : name};
}

Fd OpenFolder(int at, const std::string& path) {
  return Fd(openat(at, path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The kernel's rule for links in sticky folders that anyone may write to
// (fs.protected_symlinks): such a link is followed only for its owner, or
// when the folder's owner owns it too. Following links here, by hand, the
// rule is kept here.
bool MayFollow(const struct stat& link, int folder) {
  struct stat status {};
  if (fstat(folder, &status) != 0) return false;
  const bool open_to_all = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  return !open_to_all || link.st_uid == geteuid() || link.st_uid == status.st_uid;
}

Expected<std::string> ReadLinkAt(int folder, const std::string& name) {
  char buffer[PATH_MAX];
  const ssize_t length = readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  if (length < 0) return SystemFailure(errno);
  if (static_cast<std::size_t>(length) == sizeof buffer) return SystemFailure(ENAMETOOLONG);
  return std::string(buffer, static_cast<std::size_t>(length));
}

// A link whose text names nothing may still lead somewhere: the links of
// /proc lead to pipes and sockets that have no path.
Target ThroughLinkToNoPath(Fd link_folder, const std::string& link, Fd folder, const std::string& missing) {
  struct stat status {};
  if (fstatat(link_folder.get(), link.c_str(), &status, 0) != 0) return Replaceable{std::move(folder), missing, {}};
  if (S_ISDIR(status.st_mode)) return SystemFailure(EISDIR);
  return InPlace{std::move(link_folder), link, status.st_mode & S_IFMT, true};
}

// Follows the links from `name` in `folder`, each through the folder that
// holds it.
Target Resolve(const std::string& path) {
  if (std::optional<int> fd = DescriptorNamed(path)) return Descriptor{*fd};
  auto [folder_path, name] = Split(path);
  Fd folder = OpenFolder(AT_FDCWD, folder_path);
  if (!folder) return SystemFailure(errno);
  Fd link_folder;
  std::string link;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (name == "." || name == "..") return SystemFailure(EISDIR);
    struct stat status {};
    if (fstatat(folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return SystemFailure(errno);
      if (link_folder) return ThroughLinkToNoPath(std::move(link_folder), link, std::move(folder), name);
      return Replaceable{std::move(folder), name, {}};
    }
    if (S_ISDIR(status.st_mode)) return SystemFailure(EISDIR);
    if (S_ISREG(status.st_mode)) return Replaceable{std::move(folder), name, status};
    if (!S_ISLNK(status.st_mode)) return InPlace{std::move(folder), name, status.st_mode & S_IFMT};
    if (!MayFollow(status, folder.get())) return Failure{kStickyLinkRefused};
    Expected<std::string> text = ReadLinkAt(folder.get(), name);
    if (!text) return text.failure();
    if (std::optional<int> fd = DescriptorNamed(*text)) return Descriptor{*fd};
    auto [next_folder_path, next_name] = Split(*text);
    Fd next_folder = OpenFolder(folder.get(), next_folder_path);
    if (!next_folder) return SystemFailure(errno);
    link_folder = std::exchange(folder, std::move(next_folder));
    link = std::exchange(name, next_name);
  }
  return SystemFailure(ELOOP);
}

// ---- Writing ---------------------------------------------------------------------

Expected<void> AwaitRoom(int fd, const Writing& writing) {
  switch (WaitForDescriptor(fd, POLLOUT, writing.stalled_write_seconds, writing.since)) {
    case DescriptorWait::kReady:
      return Done();
    case DescriptorWait::kTimedOut: {
      char reason[96];
      std::snprintf(reason, sizeof reason, "nothing was taken for %g seconds", writing.stalled_write_seconds);
      return Failure{reason};
    }
    case DescriptorWait::kEndSignal:
      break;
  }
  return Interrupted();
}

// Whether a write to `fd` may block: a descriptor without O_NONBLOCK, but
// for a regular file, whose writes never wait for a reader.
bool MayBlock(int fd) {
  struct stat status {};
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_NONBLOCK) == 0 && fstat(fd, &status) == 0 && !S_ISREG(status.st_mode);
}

// Writes all of `writing.bytes`, waiting, within its bounds, while `fd` is
// full. A descriptor that blocks is asked first whether it has room, so that
// a signal can never come too late to cut the write short.
Expected<void> WriteAll(int fd, const Writing& writing) {
  SigpipeBlock block;
  const bool blocking = MayBlock(fd);
  std::string_view bytes = writing.bytes;
  while (!bytes.empty()) {
    if (blocking) {
      if (Expected<void> room = AwaitRoom(fd, writing); !room) return room;
    }
    const std::size_t part = std::min<std::size_t>(bytes.size(), blocking ? kBlockingPartBytes : SSIZE_MAX);
    const ssize_t written = write(fd, bytes.data(), part);
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written == 0) return SystemFailure(EIO);
    if (errno == EINTR) {
      if (EndSignalCount() != writing.since) return Interrupted();
      continue;
    }
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (Expected<void> room = AwaitRoom(fd, writing); !room) return room;
      continue;
    }
    const int error = errno;
    if (error == EPIPE) block.DiscardRaised();
    return SystemFailure(error);
  }
  return Done();
}

// openat(2), tried again after a signal unless it was an end signal.
int OpenAt(int folder, const std::string& name, int flags, mode_t mode, const Writing& writing) {
  for (;;) {
    const int fd = openat(folder, name.c_str(), flags, mode);
    if (fd >= 0 || errno != EINTR || EndSignalCount() != writing.since) return fd;
  }
}

Expected<void> WriteAndClose(Fd fd, const Writing& writing) {
  Expected<void> written = WriteAll(fd.get(), writing);
  Expected<void> closed = fd.Close();
  return written ? closed : written;
}

// A Unix socket is connected to, through a descriptor of its node so that
// neither its name's length nor a link put in its place can matter.
Expected<void> WriteToSocket(const InPlace& target, const Writing& writing) {
  const int follow = target.through_link ? 0 : O_NOFOLLOW;
  const Fd node(OpenAt(target.folder.get(), target.name, O_PATH | O_CLOEXEC | follow, 0, writing));
  if (!node) return SystemFailure(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d", node.get());
  for (const int type : {SOCK_STREAM, SOCK_SEQPACKET}) {
    Fd socket(::socket(AF_UNIX, type | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!socket) return SystemFailure(errno);
    if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      return WriteAndClose(std::move(socket), writing);
    }
    if (errno == EAGAIN) return Failure{"the socket takes no more connections now"};
    if (errno != EPROTOTYPE) return SystemFailure(errno);
  }
  return Failure{"the socket takes datagrams, not a stream of bytes"};
}

Expected<void> WriteInPlace(const InPlace& target, const Writing& writing) {
  if (target.type == S_IFSOCK) return WriteToSocket(target, writing);
  const int follow = target.through_link ? 0 : O_NOFOLLOW;
  Fd fd(OpenAt(target.folder.get(), target.name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC | follow, 0, writing));
  if (!fd) return errno == ENXIO && target.type == S_IFIFO ? Failure{kNoReader} : SystemFailure(errno);
  struct stat status {};
  if (fstat(fd.get(), &status) != 0) return SystemFailure(errno);
  if (S_ISREG(status.st_mode)) return Failure{"it became a regular file while it was opened"};
  return WriteAndClose(std::move(fd), writing);
}

std::string UniqueSuffix(int attempt) {
  static unsigned counter = 0;
  const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  char text[64];
  const int length = std::snprintf(text, sizeof text, ".%d-%x-%llx-%x.tmp", static_cast<int>(getpid()), ++counter,
                                   ticks & 0xffffffffffULL, static_cast<unsigned>(attempt));
  return std::string(text, static_cast<std::size_t>(length));
}

// A new file in the folder of a file being replaced, and its name there.
struct Temporary {
  Fd fd;
  std::string name;
};

// A new file beside `name` in `folder` that nobody else has, created with
// `mode` (less the umask).
Expected<Temporary> CreateTemporary(const Replaceable& target, mode_t mode, const Writing& writing) {
  const std::string name = target.name.substr(0, kMaxNameInTemporary);
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string temporary = "." + name + UniqueSuffix(attempt);
    const int fd = OpenAt(target.folder.get(), temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode,
                          writing);
    if (fd >= 0) return Temporary{Fd(fd), std::move(temporary)};
    if (errno != EEXIST) return SystemFailure(errno);
  }
  return SystemFailure(EEXIST);
}

mode_t CurrentUmask() {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The old file's owner on the new one where the user may give it (its owner
// as root, its group as a member of it); then its final permission bits,
// which a change of owner would have cleared of set-user-ID.
Expected<void> SetAttributes(int fd, const std::optional<struct stat>& old, mode_t mode) {
  if (old && (old->st_uid != geteuid() || old->st_gid != getegid())) {
    if (fchown(fd, old->st_uid, old->st_gid) != 0) {
      [[maybe_unused]] const bool group_kept = fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
    }
  }
  if (fchmod(fd, mode) != 0) return SystemFailure(errno);
  return Done();
}

Expected<void> Replace(const Replaceable& target, const Writing& writing) {
  const int folder = target.folder.get();
  if (target.existing && faccessat(folder, target.name.c_str(), W_OK, AT_EACCESS) != 0) return SystemFailure(errno);
  const mode_t mode = target.existing ? target.existing->st_mode & 07777 : 0666 & ~CurrentUmask();
  Expected<Temporary> created = CreateTemporary(target, mode & kPrivateMode, writing);
  if (!created) return created.failure();
  const std::string& temporary = created->name;
  Expected<void> result = WriteAll(created->fd.get(), writing);
  if (result) result = SetAttributes(created->fd.get(), target.existing, mode);
  if (result && fsync(created->fd.get()) != 0) result = SystemFailure(errno);
  Expected<void> closed = created->fd.Close();
  if (result) result = std::move(closed);
  if (result && renameat(folder, temporary.c_str(), folder, target.name.c_str()) != 0) result = SystemFailure(errno);
  if (!result) unlinkat(folder, temporary.c_str(), 0);
  return result;
}

Expected<void> Write(const Target& target, const Writing& writing) {
  if (const auto* failure = std::get_if<Failure>(&target)) return *failure;
  if (const auto* descriptor = std::get_if<Descriptor>(&target)) return WriteAll(descriptor->fd, writing);
  if (const auto* in_place = std::get_if<InPlace>(&target)) return WriteInPlace(*in_place, writing);
  return Replace(std::get<Replaceable>(target), writing);
}

}  // namespace

Expected<void> WriteOutputFile(const std::string& path, std::string_view bytes, double stalled_write_seconds) {
  const Writing writing{bytes, stalled_write_seconds, EndSignalCount()};
  const Expected<void> written = Write(Resolve(path), writing);
  if (written) return Done();
  return Failure{"cannot write " + Shown(path) + ": " + written.message()};
}

}  // namespace ega
