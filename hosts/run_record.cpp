#include "hosts/run_record.h"

#include <cstdio>

#include "console/errors.h"
#include "hosts/posix/dump.h"
#include "hosts/posix/snapshot.h"

namespace ega {

void RunRecord::Snap(const Console& console, const std::string& path) {
  if (Report(WritePngSnapshot(SnapshotFrame(console), path))) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::Dump(const Console& console, const std::string& path) {
  if (Report(WriteDump(console, HostRecord{&tones_, printer_output_}, path))) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::WriteExitFiles(const Console& console) {
  if (!exit_files_.dump.empty()) Report(WriteDump(console, HostRecord{&tones_, printer_output_}, exit_files_.dump));
  if (!exit_files_.snap.empty()) Report(WritePngSnapshot(SnapshotFrame(console), exit_files_.snap));
}

bool RunRecord::Report(const std::string& error) {
  if (error.empty()) return false;
  file_error_ = error;
  std::fprintf(stderr, "egacolors: %s\n", error.c_str());
  return true;
}

int RunRecord::Finish(const ProgramResult& result) const {
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  return file_error_.empty() ? result.status : kFileErrorStatus;
}

}  // namespace ega
