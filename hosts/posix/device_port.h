// A printer reached through a path: a parallel or USB printer device such
// as /dev/usb/lp0, a pipe, or a plain file that the output is appended to.
#pragma once

#include <string>

#include "console/host.h"
#include "hosts/posix/byte_write.h"
#include "hosts/printer/job_idle_timer.h"
#include "hosts/printer/problem_log.h"
#include "hosts/printer/waiting_port.h"

namespace ega {

struct DevicePortOptions {
  double busy_timeout_seconds = kDefaultBusyTimeoutSeconds;
  // After this long without output the device is closed, so that it is free
  // for others and a printer switched off or replugged is found anew.
  double idle_seconds = JobIdleTimer::kDefaultIdleSeconds;
  ProblemSink problems;
};

// The device is opened at the first byte and after every failure, so that a
// printer that was missing or faulty is tried again when the user retries.
// Nothing is ever created under /dev: a missing device there is simply not
// ready (as root, creating it would make a regular file that then silently
// swallows every print). Elsewhere a missing file is created.
//
// How the kernel's answers map onto the printer's conditions:
//
//   cannot be opened (missing, no reader on a FIFO, no permission,   not ready
//   a socket, which is no printer)
//   EAGAIN / EBUSY / ETIMEDOUT, or busy for longer than the timeout  not ready
//   ENOSPC (the lp driver's paper out; also a full disk)            out of paper
//   EIO    (the lp driver's off line or error)                       write fault
//   anything else (EPIPE: the reader went away, ...)                 other failure
class DevicePort : public WaitingPort {
 public:
  explicit DevicePort(std::string path, DevicePortOptions options = {});
  ~DevicePort() override;
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  Status Write(std::uint8_t byte) override;
  void Idle(double now_seconds) override;
  double IdleDeadline() const override { return idle_.Deadline(); }
  void Close() override;

  static Status StatusForErrno(int error);

 private:
  // Opens the path; it fails with the problem to report.
  Expected<void> Open();

  std::string path_;
  DevicePortOptions options_;
  int fd_ = -1;
  JobIdleTimer idle_;
  ProblemLog problems_;
};

}  // namespace ega
