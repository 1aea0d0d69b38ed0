#include "hosts/posix/device_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "hosts/script/quoted.h"

namespace ega {
namespace {

struct ErrnoStatus {
  int error;
  PrinterPort::Status status;
};

constexpr ErrnoStatus kErrnoStatuses[] = {
    {ENOSPC, PrinterPort::Status::kOutOfPaper}, {EIO, PrinterPort::Status::kWriteFault},
    {EAGAIN, PrinterPort::Status::kNotReady},   {EWOULDBLOCK, PrinterPort::Status::kNotReady},
    {EBUSY, PrinterPort::Status::kNotReady},    {ETIMEDOUT, PrinterPort::Status::kNotReady},
};

constexpr int kOpenFlags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// Compared element by element, so that /devices is not /dev.
bool IsUnderDev(const std::filesystem::path& folder) {
  const std::filesystem::path dev("/dev");
  auto element = folder.begin();
  for (const std::filesystem::path& part : dev) {
    if (element == folder.end() || *element != part) return false;
    ++element;
  }
  return true;
}

// A missing file may be created only in a folder that exists and, all links
// followed, does not lie under /dev.
bool MayCreate(const std::string& path) {
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  return !error && !IsUnderDev(real);
}

std::string Describe(const std::string& path, int error) { return Shown(path) + ": " + std::strerror(error); }

// Why a path that opening told ENXIO about is no printer now.
std::string NoDevice(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    return Shown(path) + ": no process has the FIFO open for reading";
  }
  if (stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode)) {
    return Shown(path) +
           ": a socket is no printer (name a device, a file, a "
           "FIFO, lp or lp:QUEUE)";
  }
  return Describe(path, ENXIO);
}

}  // namespace

DevicePort::DevicePort(std::string path, DevicePortOptions options)
    : path_(std::move(path)),
      options_(std::move(options)),
      idle_(options_.idle_seconds),
      problems_(options_.problems) {}

DevicePort::~DevicePort() { Close(); }

PrinterPort::Status DevicePort::StatusForErrno(int error) {
  for (const ErrnoStatus& entry : kErrnoStatuses) {
    if (entry.error == error) return entry.status;
  }
  return Status::kOtherFailure;
}

Expected<void> DevicePort::Open() {
  fd_ = open(path_.c_str(), kOpenFlags);
  // O_EXCL also refuses to follow a dangling link, which could point into /dev.
  if (fd_ < 0 && errno == ENOENT && MayCreate(path_)) fd_ = open(path_.c_str(), kOpenFlags | O_CREAT | O_EXCL, 0666);
  if (fd_ >= 0) return Done();
  return Failure{errno == ENXIO ? NoDevice(path_) : Describe(path_, errno)};
}

PrinterPort::Status DevicePort::Write(std::uint8_t byte) {
  if (fd_ < 0) {
    if (const Expected<void> opened = Open(); !opened) {
      problems_.Report(opened.message());
      return Status::kNotReady;
    }
  }
  const Expected<void> written = WriteByte(fd_, byte, options_.busy_timeout_seconds, [this] {
    PauseBriefly();
    LetHostHandleEvents();
  });
  if (written) {
    idle_.Output();
    problems_.Clear();
    return Status::kReady;
  }
  // Opened again at the next byte: a device that failed may come back.
  Close();
  const int error = written.failure().system_error;
  problems_.Report(Describe(path_, error));
  return StatusForErrno(error);
}

void DevicePort::Idle(double now_seconds) {
  if (idle_.Expired(now_seconds)) Close();
}

void DevicePort::Close() {
  idle_.Reset();
  if (fd_ < 0) return;
  if (close(fd_) != 0 && errno != EINTR) problems_.Report(Describe(path_, errno));
  fd_ = -1;
}

}  // namespace ega
