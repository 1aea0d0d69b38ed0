/*
 * Writes snapshots and dumps through writer_ and decides what a failure does to the run. Snap and
 * Dump end the program at once by throwing ProgramExit, while WriteExitFiles carries on and leaves
 * the failure in file_failed_. Finish turns that flag into the exit status, so it has to come
 * after WriteExitFiles.
 */
#include "hosts/run_record.h"

#include <cstdio>

#include "console/errors.h"

namespace ega {

void RunRecord::Snap(const Console& console, const std::string& path) {
  // Read in a statement of its own: as arguments of one call, the count and the write could be
  // evaluated in either order, and a signal during the write might go unnoticed.
  const std::uint32_t since = EndSignals();
  if (Report(WriteSnapshot(console, path), since)) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::Dump(const Console& console, const std::string& path) {
  const std::uint32_t since = EndSignals();
  if (Report(WriteDump(console, path), since)) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::WriteExitFiles(const Console& console) {
  if (!exit_files_.dump.empty()) {
    const std::uint32_t since = EndSignals();
    (void)Report(WriteDump(console, exit_files_.dump), since);
  }
  if (!exit_files_.snap.empty()) {
    const std::uint32_t since = EndSignals();
    (void)Report(WriteSnapshot(console, exit_files_.snap), since);
  }
}

Expected<void> RunRecord::WriteSnapshot(const Console& console, const std::string& path) {
  if (!writer_) return Failure{"cannot write " + path + ": this host writes no files"};
  return writer_->WriteSnapshot(SnapshotFrame(console), path);
}

Expected<void> RunRecord::WriteDump(const Console& console, const std::string& path) {
  if (!writer_) return Failure{"cannot write " + path + ": this host writes no files"};
  return writer_->WriteDump(console, HostRecord{&tones_, printer_}, path);
}

bool RunRecord::Report(const Expected<void>& written, std::uint32_t signals_before) {
  if (written) return false;
  std::fprintf(stderr, "egacolors: %s\n", written.message().c_str());
  // A write that an end signal cut short is the signal's doing: the run
  // ends for the signal, with its status.
  if (EndSignals() != signals_before) return false;
  file_failed_ = true;
  return true;
}

// A failed file outranks the program's own result: a run with status 0 still returns
// kFileErrorStatus.
int RunRecord::Finish(const ProgramResult& result) const {
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  return file_failed_ ? kFileErrorStatus : result.status;
}

}  // namespace ega
