// A printer reached through the system's spooler: each print job is handed
// to the `lp` command on its standard input.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "hosts/posix/byte_write.h"
#include "hosts/printer/job_idle_timer.h"
#include "hosts/printer/problem_log.h"

namespace ega {

struct SpoolerPortOptions {
  double busy_timeout_seconds = kDefaultBusyTimeoutSeconds;
  // How long lp may take to accept a new job (to start reading it) before
  // the printer counts as not ready.
  double start_timeout_seconds = 5.0;
  double idle_seconds = JobIdleTimer::kDefaultIdleSeconds;
  ProblemSink problems;
};

// A job starts with the first byte after a pause: lp is started (found on
// PATH, run directly with an argument vector, never through a shell) as
//   lp -s -t "EGA Colors" [-d QUEUE]
// and that byte counts as taken only once lp has started to read it, so
// that a spooler that is missing, has no such queue or refuses jobs is
// reported as not ready at the statement that printed. The job ends after
// the idle time and when the program ends; lp then submits it.
//
// A job lp did not take whole (it ended with bytes unread, with a status
// other than 0, or by a signal) is reported with how many of its bytes were
// lost. Found while a statement prints, it also fails that statement; after
// the job's end it can only be reported. At the end of the program lp has
// kCloseWaitSeconds in all to finish; then it is ended and the job reported
// as possibly incomplete.
class SpoolerPort : public PrinterPort {
 public:
  static constexpr double kCloseWaitSeconds = 2.0;

  // `queue` empty: the spooler's default destination.
  explicit SpoolerPort(std::string queue, SpoolerPortOptions options = {});
  ~SpoolerPort() override;
  SpoolerPort(const SpoolerPort&) = delete;
  SpoolerPort& operator=(const SpoolerPort&) = delete;

  Status Write(std::uint8_t byte) override;
  void Idle(double now_seconds) override;
  double IdleDeadline() const override;
  void Close() override;

  // Whether `queue` is a name a print queue may have: 1 to 127 printable
  // ASCII characters without blanks, "/", "\", "#" or quotes, not starting
  // with "-".
  static bool IsValidQueueName(std::string_view queue);

 private:
  // One print job: the lp that takes it and what was handed to it.
  struct Job {
    pid_t pid = -1;
    int input = -1;   // the write end of lp's standard input, until the job ends
    int reader = -1;  // a read end kept here: what lp left unread, even after it ended
    std::size_t bytes = 0;  // handed to lp
  };

  Status StartJob(std::uint8_t first_byte);
  Status AwaitAcceptance();
  // lp of the job in progress ended before the job did.
  Status JobEndedEarly(int wait_status, std::uint8_t byte);
  // The job cannot go on: lp is given `wait_seconds` to end by itself, else
  // stopped, and `problem` is reported with how lp ended.
  void FailJob(const std::string& problem, double wait_seconds);
  // The job is complete: lp sees the end of its input and submits it.
  void EndJob();
  // Collects the lp commands of ended jobs that have finished and reports
  // those that lost bytes.
  void ReapFinished();
  // Waits at most kCloseWaitSeconds in all for ended jobs, then stops lp.
  void AwaitFinishing();
  static void CloseInput(Job& job);
  // Lets go of the job's pipe; lp itself is waited for or stopped elsewhere.
  static void CloseJob(Job& job);

  std::string queue_;
  SpoolerPortOptions options_;
  std::optional<Job> job_;      // the job in progress
  std::vector<Job> finishing_;  // ended jobs whose lp is still submitting
  JobIdleTimer idle_;
  ProblemLog problems_;
};

}  // namespace ega
