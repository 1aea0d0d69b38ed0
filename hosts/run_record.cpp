#include "hosts/run_record.h"

#include <cstdio>

#include "console/errors.h"
#include "hosts/dump.h"
#include "hosts/end_signals.h"
#include "hosts/snapshot.h"

namespace ega {

void RunRecord::Snap(const Console& console, const std::string& path) {
  const std::uint32_t since = EndSignalCount();
  if (Report(WritePngSnapshot(SnapshotFrame(console), path), since)) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::Dump(const Console& console, const std::string& path) {
  const std::uint32_t since = EndSignalCount();
  if (Report(WriteDump(console, HostRecord{&tones_, printer_}, path), since)) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::WriteExitFiles(const Console& console) {
  if (!exit_files_.dump.empty()) {
    const std::uint32_t since = EndSignalCount();
    Report(WriteDump(console, HostRecord{&tones_, printer_}, exit_files_.dump), since);
  }
  if (!exit_files_.snap.empty()) {
    const std::uint32_t since = EndSignalCount();
    Report(WritePngSnapshot(SnapshotFrame(console), exit_files_.snap), since);
  }
}

bool RunRecord::Report(const std::string& error, std::uint32_t signals_before) {
  if (error.empty()) return false;
  std::fprintf(stderr, "egacolors: %s\n", error.c_str());
  // A write that an end signal cut short is the signal's doing: the run
  // ends for the signal, with its status.
  if (EndSignalCount() != signals_before) return false;
  file_error_ = error;
  return true;
}

int RunRecord::Finish(const ProgramResult& result) const {
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  return file_error_.empty() ? result.status : kFileErrorStatus;
}

}  // namespace ega
