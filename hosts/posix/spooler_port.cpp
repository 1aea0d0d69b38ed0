#include "hosts/posix/spooler_port.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "hosts/posix/child_process.h"
#include "hosts/posix/steady_deadline.h"

namespace ega {
namespace {

constexpr std::size_t kMaxQueueNameLength = 127;
constexpr std::string_view kForbiddenInQueueNames = "/\\#'\"";
// Of the time lp has at the end of the program, the part it has to end
// after SIGTERM before SIGKILL.
constexpr double kCloseStopGraceSeconds = 0.25;

// How long lp that stopped reading may take to end and say why.
constexpr double kExitWaitSeconds = 1.0;
// The first and the longest time between two looks for the end of an ended
// job's lp.
constexpr double kFirstReapSeconds = 0.05;
constexpr double kLastReapSeconds = 2.0;
constexpr const char* kRefused = "lp refused the print job";

using Clock = std::chrono::steady_clock;

std::string WithHowLpEnded(const std::string& problem, int wait_status) {
  return problem + " (it " + DescribeWaitStatus(wait_status) + ")";
}

// Bytes written to the pipe that the reader has not read yet; 0 when that
// cannot be told.
std::size_t UnreadBytes(int fd) {
  int unread = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &unread) != 0 || unread < 0) return 0;
  return static_cast<std::size_t>(unread);
}

std::string Bytes(std::size_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// Whether a process group has members left: an lp that has exited may have
// left processes of its own in it.
bool GroupLives(pid_t group) { return kill(-group, 0) == 0 || errno == EPERM; }

// What of a job lp lost, from how it ended: the bytes it left unread, or all
// of them when it did not end well. Nothing when it took the job whole or
// was handed nothing.
std::optional<std::string> Loss(std::size_t bytes, std::size_t unread, int wait_status) {
  const bool ended_well = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
  if (bytes == 0 || (ended_well && unread == 0)) return std::nullopt;
  const std::string how = "it " + DescribeWaitStatus(wait_status) + "; ";
  const char* verb = (ended_well ? unread : bytes) == 1 ? " was lost" : " were lost";
  if (ended_well) return how + std::to_string(unread) + " of the job's " + Bytes(bytes) + verb;
  return how + "the job's " + Bytes(bytes) + verb;
}

}  // namespace

SpoolerPort::SpoolerPort(std::string queue, SpoolerPortOptions options)
    : queue_(std::move(queue)),
      options_(std::move(options)),
      idle_(options_.idle_seconds),
      problems_(options_.problems) {}

SpoolerPort::~SpoolerPort() { Close(); }

bool SpoolerPort::IsValidQueueName(std::string_view queue) {
  if (queue.empty() || queue.size() > kMaxQueueNameLength || queue.front() == '-') return false;
  return std::all_of(queue.begin(), queue.end(), [](char c) {
    return c > ' ' && c < 127 && kForbiddenInQueueNames.find(c) == std::string_view::npos;
  });
}

PrinterPort::Status SpoolerPort::Write(std::uint8_t byte) {
  ReapFinished();
  try {
    return WriteToJob(byte);
  } catch (...) {
    // The host ended a wait for lp: the run is ending, and lp goes with it.
    if (job_) {
      CloseInput(*job_);
      StopChild(job_->pid, kCloseStopGraceSeconds);
      CloseJob(*job_);
      job_.reset();
      idle_.Reset();
      problems_.Report("lp was stopped as the program ended while it waited for lp");
    }
    throw;
  }
}

PrinterPort::Status SpoolerPort::WriteToJob(std::uint8_t byte) {
  if (!job_) return StartJob(byte);
  if (std::optional<int> status = WaitForChild(job_->pid, 0.0)) return JobEndedEarly(*status);
  const Expected<void> written = WriteByte(job_->input, byte, options_.busy_timeout_seconds, [this] {
    PauseBriefly();
    LetHostHandleEvents();
  });
  if (written) {
    ++job_->bytes;
    idle_.Output();
    return Status::kReady;
  }
  FailJob(written.failure().system_error == EAGAIN ? "lp stopped reading the print job"
                                                   : "writing to lp: " + written.message(),
          kExitWaitSeconds);
  return Status::kNotReady;
}

PrinterPort::Status SpoolerPort::StartJob(std::uint8_t first_byte) {
  std::vector<std::string> argv = {"lp", "-s", "-t", "EGA Colors"};
  if (!queue_.empty()) argv.insert(argv.end(), {"-d", queue_});
  const Expected<ChildWithInput> spawned = SpawnWithInput(argv, InputReader::kKeep);
  if (!spawned) {
    problems_.Report("cannot run lp: " + spawned.message());
    return Status::kNotReady;
  }
  job_ = Job{spawned->pid, spawned->input, spawned->reader, 0};
  if (!WriteByte(job_->input, first_byte, options_.busy_timeout_seconds, [this] {
         PauseBriefly();
         LetHostHandleEvents();
       }).ok()) {
    FailJob(kRefused, kExitWaitSeconds);
    return Status::kNotReady;
  }
  job_->bytes = 1;
  return AwaitAcceptance();
}

// lp reads its input only once the spooler has accepted the job; one that
// fails first has refused it. One that reads the byte and ends has ended
// before the job did.
PrinterPort::Status SpoolerPort::AwaitAcceptance() {
  const Clock::time_point deadline = SteadyDeadline(options_.start_timeout_seconds);
  for (;;) {
    if (std::optional<int> status = WaitForChild(job_->pid, 0.0)) return JobEndedEarly(*status);
    if (UnreadBytes(job_->reader) == 0) {
      idle_.Output();
      problems_.Clear();
      return Status::kReady;
    }
    if (Clock::now() >= deadline) {
      FailJob("lp did not take the print job in time", 0.0);
      return Status::kNotReady;
    }
    PauseBriefly();
    LetHostHandleEvents();
  }
}

// Whatever lp took of the job, it did not take the rest: the statement
// fails, and the user's retry starts a new job. One that took nothing has
// refused the job.
PrinterPort::Status SpoolerPort::JobEndedEarly(int wait_status) {
  const std::size_t unread = std::min(UnreadBytes(job_->reader), job_->bytes);
  const bool ended_well = WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0;
  std::string problem;
  if (unread == job_->bytes) {
    problem = WithHowLpEnded(kRefused, wait_status);
  } else if (ended_well && unread == 0) {
    problem = "lp ended in the middle of the print job (it " + DescribeWaitStatus(wait_status) + " after reading " +
              Bytes(job_->bytes) + "; the rest of the job was not printed)";
  } else {
    problem = "lp ended in the middle of the print job (" + *Loss(job_->bytes, unread, wait_status) + ")";
  }
  CloseJob(*job_);
  NoteEnded(job_->pid);
  job_.reset();
  idle_.Reset();
  problems_.Report(problem);
  return Status::kNotReady;
}

void SpoolerPort::FailJob(const std::string& problem, double wait_seconds) {
  CloseInput(*job_);
  std::optional<int> status = WaitForChild(job_->pid, wait_seconds);
  if (!status) StopChild(job_->pid, kCloseStopGraceSeconds);
  const std::optional<std::string> loss = status ? Loss(job_->bytes, UnreadBytes(job_->reader), *status) : std::nullopt;
  CloseJob(*job_);
  if (status) NoteEnded(job_->pid);
  job_.reset();
  idle_.Reset();
  if (!status) {
    problems_.Report(problem);
  } else {
    problems_.Report(problem + " (" + loss.value_or("it " + DescribeWaitStatus(*status)) + ")");
  }
}

void SpoolerPort::EndJob() {
  CloseInput(*job_);
  finishing_.push_back(*job_);
  job_.reset();
  idle_.Reset();
}

void SpoolerPort::ReapFinished() {
  std::erase_if(finishing_, [&](Job& job) {
    const std::optional<int> status = WaitForChild(job.pid, 0.0);
    if (!status) {
      // lp has read the whole job: the pipe has nothing more to tell.
      if (job.reader >= 0 && UnreadBytes(job.reader) == 0) CloseJob(job);
      return false;
    }
    if (std::optional<std::string> loss = Loss(job.bytes, UnreadBytes(job.reader), *status)) {
      const bool ended_well = WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
      problems_.Report((ended_well ? "lp did not print the whole job (" : "lp did not print the job (") + *loss + ")");
    }
    CloseJob(job);
    NoteEnded(job.pid);
    return true;
  });
  std::erase_if(groups_, [](pid_t group) { return !GroupLives(group); });
}

void SpoolerPort::NoteEnded(pid_t pid) {
  if (GroupLives(pid)) groups_.push_back(pid);
}

void SpoolerPort::AwaitFinishing() {
  const Clock::time_point stop_at = SteadyDeadline(kCloseWaitSeconds - kCloseStopGraceSeconds);
  for (;;) {
    ReapFinished();
    if (finishing_.empty()) return;
    if (Clock::now() >= stop_at) break;
    PauseBriefly();
  }
  std::vector<pid_t> running;
  for (Job& job : finishing_) {
    running.push_back(job.pid);
    CloseJob(job);
  }
  finishing_.clear();
  StopChildren(running, kCloseStopGraceSeconds);
  problems_.Report(
      "lp did not finish the print job in time and was stopped; "
      "the job may be incomplete");
}

void SpoolerPort::EndLeftGroups() {
  std::erase_if(groups_, [](pid_t group) { return !GroupLives(group); });
  if (groups_.empty()) return;
  for (pid_t group : groups_) kill(-group, SIGTERM);
  const Clock::time_point stop_at = SteadyDeadline(kCloseStopGraceSeconds);
  while (std::any_of(groups_.begin(), groups_.end(), GroupLives) && Clock::now() < stop_at) PauseBriefly();
  for (pid_t group : groups_) kill(-group, SIGKILL);
  groups_.clear();
}

void SpoolerPort::CloseInput(Job& job) {
  if (job.input < 0) return;
  close(job.input);
  job.input = -1;
}

void SpoolerPort::CloseJob(Job& job) {
  CloseInput(job);
  if (job.reader >= 0) close(job.reader);
  job.reader = -1;
}

// A job ended while the program waited is reaped, and a failure of its lp
// reported, at the next poll; while lp of an ended job runs on, the port
// asks to be looked at, less often the longer it runs.
double SpoolerPort::IdleDeadline() const {
  const double job = job_ ? idle_.Deadline() : std::numeric_limits<double>::infinity();
  return std::min(job, finishing_.empty() ? std::numeric_limits<double>::infinity() : next_reap_seconds_);
}

void SpoolerPort::Idle(double now_seconds) {
  if (job_ && idle_.Expired(now_seconds)) {
    EndJob();
    reap_interval_seconds_ = 0.0;
    next_reap_seconds_ = now_seconds;
  }
  ReapFinished();
  if (finishing_.empty()) {
    next_reap_seconds_ = std::numeric_limits<double>::infinity();
    return;
  }
  if (now_seconds >= next_reap_seconds_) {
    reap_interval_seconds_ = std::clamp(2.0 * reap_interval_seconds_, kFirstReapSeconds, kLastReapSeconds);
    next_reap_seconds_ = now_seconds + reap_interval_seconds_;
  }
}

void SpoolerPort::Close() {
  if (job_) EndJob();
  AwaitFinishing();
  EndLeftGroups();
}

}  // namespace ega
