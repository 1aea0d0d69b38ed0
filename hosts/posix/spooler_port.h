// A printer reached through the system's spooler: each print job is handed
// to the `lp` command on its standard input.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "hosts/posix/byte_write.h"
#include "hosts/printer/job_idle_timer.h"
#include "hosts/printer/problem_log.h"
#include "hosts/printer/waiting_port.h"

namespace ega {

struct SpoolerPortOptions {
  double busy_timeout_seconds = kDefaultBusyTimeoutSeconds;
  // How long lp may take to accept a new job (to start reading it) before
  // the printer counts as not ready.
  double start_timeout_seconds = 2.0;
  double idle_seconds = JobIdleTimer::kDefaultIdleSeconds;
  ProblemSink problems;
};

// A job starts with the first byte after a pause: lp is started (found on
// PATH, run directly with an argument vector, never through a shell) as
//   lp -s -t "EGA Colors" [-d QUEUE]
// and that byte counts as taken only once lp has started to read it, so
// that a spooler that is missing, has no such queue or refuses jobs is
// reported as not ready at the statement that printed. The job ends after
// the idle time and when the program ends; lp then submits it. The waits
// for lp (to start reading, to make room in its pipe) let the host handle
// its events and end them for an end signal (see waiting_port.h).
//
// A job counts as printed only when lp has read all of it and exited with
// status 0. An lp that ends before the job's end has printed part of it at
// most: that fails the statement that prints, is reported once with what
// was lost, and no other lp is started for the rest of the job (the user's
// retry starts a new one). A job lp did not take whole once it had ended
// (bytes unread, a status other than 0, a signal) is reported with how many
// of its bytes were lost. At the end of the program lp has kCloseWaitSeconds
// in all to finish; then it is ended and the job reported as possibly
// incomplete.
//
// An ended job's lp is reaped as soon as it exits, waiting or not: its
// pipe is let go once lp has read all of it, and the port asks to be looked
// at (IdleDeadline) until lp has exited. When the program ends, whatever is
// left of the process groups of every lp the port started is ended too.
class SpoolerPort : public WaitingPort {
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

  Status WriteToJob(std::uint8_t byte);
  Status StartJob(std::uint8_t first_byte);
  Status AwaitAcceptance();
  // lp of the job in progress ended before the job did.
  Status JobEndedEarly(int wait_status);
  // The job cannot go on: lp is given `wait_seconds` to end by itself, else
  // stopped, and `problem` is reported with how lp ended.
  void FailJob(const std::string& problem, double wait_seconds);
  // The job is complete: lp sees the end of its input and submits it.
  void EndJob();
  // Collects the lp commands of ended jobs that have finished and reports
  // those that lost bytes; lets go of the pipes that lp has emptied.
  void ReapFinished();
  // Waits at most kCloseWaitSeconds in all for ended jobs, then stops lp.
  void AwaitFinishing();
  // Ends what is left of the process groups of the lp commands started.
  void EndLeftGroups();
  // lp `pid` has ended and been reaped: its group is kept in mind while
  // it has members.
  void NoteEnded(pid_t pid);
  static void CloseInput(Job& job);
  // Lets go of the job's pipe; lp itself is waited for or stopped elsewhere.
  static void CloseJob(Job& job);

  std::string queue_;
  SpoolerPortOptions options_;
  std::optional<Job> job_;      // the job in progress
  std::vector<Job> finishing_;  // ended jobs whose lp is still submitting
  std::vector<pid_t> groups_;   // process groups of lp commands that have ended, with members left
  JobIdleTimer idle_;
  ProblemLog problems_;
  // While jobs are finishing: the next moment to look for their lp's end,
  // and the time between two looks, which grows while lp runs on.
  double next_reap_seconds_ = std::numeric_limits<double>::infinity();
  double reap_interval_seconds_ = 0.0;
};

}  // namespace ega
