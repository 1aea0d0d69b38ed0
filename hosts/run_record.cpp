#include "hosts/run_record.h"

#include <cstdio>

#include "console/errors.h"

namespace ega {

void RunRecord::Snap(const Console& console, const std::string& path) {
  if (Report(WriteSnapshot(console, path))) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::Dump(const Console& console, const std::string& path) {
  if (Report(WriteDump(console, path))) throw ProgramExit{kFileErrorStatus};
}

void RunRecord::WriteExitFiles(const Console& console) {
  if (!exit_files_.dump.empty()) Report(WriteDump(console, exit_files_.dump));
  if (!exit_files_.snap.empty()) Report(WriteSnapshot(console, exit_files_.snap));
}

std::string RunRecord::WriteSnapshot(const Console& console, const std::string& path) {
  if (!writer_) return "cannot write " + path + ": this host writes no files";
  return writer_->WriteSnapshot(SnapshotFrame(console), path);
}

std::string RunRecord::WriteDump(const Console& console, const std::string& path) {
  if (!writer_) return "cannot write " + path + ": this host writes no files";
  return writer_->WriteDump(console, HostRecord{&tones_, printer_output_}, path);
}

bool RunRecord::Report(const std::string& error) {
  if (error.empty()) return false;
  file_failed_ = true;
  std::fprintf(stderr, "egacolors: %s\n", error.c_str());
  return true;
}

int RunRecord::Finish(const ProgramResult& result) const {
  if (!result.fatal_message.empty()) std::fprintf(stderr, "egacolors: %s\n", result.fatal_message.c_str());
  return file_failed_ ? kFileErrorStatus : result.status;
}

}  // namespace ega
