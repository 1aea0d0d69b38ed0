/*
 * Feeds print bytes into the pipe of an lp child, one child per job, with child_ >= 0 marking a
 * job in progress. Write starts lp for a job's first byte and waits until that byte has left the
 * pipe; later bytes go straight in. Idle or Close ends the job through EndJob, which moves the
 * child to finishing_, where ReapFinished collects its status. A job that breaks off goes through
 * FailJob instead, which waits for lp or stops it on the spot.
 */
#include "hosts/printer/spooler_port.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "hosts/printer/child_process.h"

namespace ega {
namespace {

constexpr std::size_t kMaxQueueNameLength = 127;
constexpr std::string_view kForbiddenInQueueNames = "/\\#'\"";
// At the end of the program lp is given this long to hand the last job over.
constexpr double kCloseWaitSeconds = 10.0;

// How long lp that stopped reading may take to end and say why.
constexpr double kExitWaitSeconds = 1.0;
constexpr const char* kRefused = "lp refused the print job";

std::string WithHowLpEnded(const std::string& problem, int wait_status) {
  return problem + " (it " + DescribeWaitStatus(wait_status) + ")";
}

// Bytes written to the pipe that the reader has not read yet; 0 when that
// cannot be told.
int UnreadBytes(int fd) {
  int unread = 0;
  if (ioctl(fd, FIONREAD, &unread) != 0) return 0;
  return unread;
}

}  // namespace

SpoolerPort::SpoolerPort(std::string queue, SpoolerPortOptions options)
    : queue_(std::move(queue)), options_(std::move(options)), idle_(options_.idle_seconds), problems_(options_.problems) {}

SpoolerPort::~SpoolerPort() { Close(); }

bool SpoolerPort::IsValidQueueName(std::string_view queue) {
  if (queue.empty() || queue.size() > kMaxQueueNameLength || queue.front() == '-') return false;
  return std::all_of(queue.begin(), queue.end(), [](char c) {
    // Where char is signed, bytes from 128 up are negative and fail the first test; where it is
    // unsigned, they fail the second.
    return c > ' ' && c < 127 && kForbiddenInQueueNames.find(c) == std::string_view::npos;
  });
}

PrinterPort::Status SpoolerPort::Write(std::uint8_t byte) {
  ReapFinished(0.0);
  if (child_ < 0) return StartJob(byte);
  const int error = WriteByte(pipe_, byte, options_.busy_timeout_seconds);
  if (error == 0) {
    idle_.Output();
    return Status::kReady;
  }
  // EPIPE means lp no longer holds its input open, so it gets a moment to exit and its status can
  // join the report.
  FailJob(error == EPIPE ? "lp stopped reading the print job" : std::string("writing to lp: ") + std::strerror(error),
          kExitWaitSeconds);
  return Status::kNotReady;
}

PrinterPort::Status SpoolerPort::StartJob(std::uint8_t first_byte) {
  std::vector<std::string> argv = {"lp", "-s", "-t", "EGA Colors"};
  if (!queue_.empty()) argv.insert(argv.end(), {"-d", queue_});
  const SpawnResult spawned = SpawnWithInput(argv);
  if (spawned.error != 0) {
    problems_.Report(std::string("cannot run lp: ") + std::strerror(spawned.error));
    return Status::kNotReady;
  }
  child_ = spawned.child.pid;
  pipe_ = spawned.child.input;
  if (WriteByte(pipe_, first_byte, options_.busy_timeout_seconds) != 0) {
    FailJob(kRefused, kExitWaitSeconds);
    return Status::kNotReady;
  }
  return AwaitAcceptance();
}

// lp reads its input only once the spooler has accepted the job; one that
// fails first has refused it. One that read the byte and ended well has
// printed it as a job of its own.
PrinterPort::Status SpoolerPort::AwaitAcceptance() {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() +
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options_.start_timeout_seconds));
  for (;;) {
    // The exit is looked at before the pipe, since lp may end without reading: status 0 with 0
    // bytes unread is a job taken, status 1 or a byte left over is a refusal. Either way child_
    // becomes -1, so the next byte starts another lp.
    if (std::optional<int> status = WaitForChild(child_, 0.0)) {
      const bool taken = *status == 0 && UnreadBytes(pipe_) == 0;
      child_ = -1;
      CloseInput();
      idle_.Reset();
      if (taken) return Status::kReady;
      problems_.Report(WithHowLpEnded(kRefused, *status));
      return Status::kNotReady;
    }
    if (UnreadBytes(pipe_) == 0) {
      idle_.Output();
      problems_.Clear();
      return Status::kReady;
    }
    if (Clock::now() >= deadline) {
      FailJob("lp did not take the print job in time", 0.0);
      return Status::kNotReady;
    }
    PauseBriefly();
  }
}

void SpoolerPort::FailJob(const std::string& problem, double wait_seconds) {
  // Closed before the wait, so that an lp still reading sees the end of its input and can exit.
  // With wait_seconds 0 the wait is a single look, and an lp still running is stopped.
  CloseInput();
  const std::optional<int> status = WaitForChild(child_, wait_seconds);
  if (!status) StopChild(child_);
  child_ = -1;
  idle_.Reset();
  problems_.Report(status ? WithHowLpEnded(problem, *status) : problem);
}

void SpoolerPort::EndJob() {
  CloseInput();
  finishing_.push_back(child_);
  child_ = -1;
  idle_.Reset();
}

void SpoolerPort::ReapFinished(double wait_seconds) {
  // A child still running stays listed for a later call. One that has ended is already reaped and
  // must leave the list, as the system may give its pid to another process.
  std::erase_if(finishing_, [&](pid_t pid) {
    const std::optional<int> status = WaitForChild(pid, wait_seconds);
    if (!status) return false;
    if (*status != 0) problems_.Report(WithHowLpEnded("lp did not print the job", *status));
    return true;
  });
}

void SpoolerPort::CloseInput() {
  if (pipe_ < 0) return;
  close(pipe_);
  pipe_ = -1;
}

double SpoolerPort::IdleDeadline() const {
  return child_ >= 0 ? idle_.Deadline() : std::numeric_limits<double>::infinity();
}

void SpoolerPort::Idle(double now_seconds) {
  // With an idle time of 2 seconds, a first poll at 10.0 after the last byte starts the count, and
  // the first poll at 12.0 or later ends the job.
  if (child_ >= 0 && idle_.Expired(now_seconds)) EndJob();
  ReapFinished(0.0);
}

void SpoolerPort::Close() {
  if (child_ >= 0) EndJob();
  ReapFinished(kCloseWaitSeconds);
}

}  // namespace ega
