// What a run leaves for the people who look at it, the same for every host:
// the tone log, the snapshots and dumps a script asks for, the exit files
// written however the program ends, the report of a fatal error, and the
// exit status, which is 2 when a file could not be written.
#pragma once

#include <memory>
#include <string>

#include "console/console_state.h"
#include "hosts/record_writer.h"
#include "hosts/tone_log.h"

namespace ega {

// The files written when the program ends; empty: none.
struct ExitFiles {
  std::string dump;
  std::string snap;
};

class RunRecord {
 public:
  // A snapshot or dump that could not be written.
  static constexpr int kFileErrorStatus = 2;

  // `writer` writes the snapshots and dumps; null on a host without files,
  // where each one asked for is reported as not written.
  RunRecord(ExitFiles exit_files, std::unique_ptr<RecordWriter> writer)
      : exit_files_(std::move(exit_files)), writer_(std::move(writer)) {}

  void LogTone(const Tone& tone) { tones_.Add(tone); }
  const ToneLog& tones() const { return tones_; }

  // The bytes a simulated printer took, for dumps; none with a real printer.
  void set_printer_output(const std::string* output) { printer_output_ = output; }

  // A snapshot or dump asked for by a script: one that cannot be written is
  // reported and ends the program at once.
  void Snap(const Console& console, const std::string& path);
  void Dump(const Console& console, const std::string& path);

  // The program has ended: the exit files, each reported if it failed.
  void WriteExitFiles(const Console& console);

  // The console's report of a fatal error on standard error, if there was
  // one; and the status the process exits with.
  int Finish(const ProgramResult& result) const;

 private:
  // Each returns an error message, or an empty string on success.
  std::string WriteSnapshot(const Console& console, const std::string& path);
  std::string WriteDump(const Console& console, const std::string& path);
  // Reports `error` (empty: none); true when there was one.
  bool Report(const std::string& error);

  ExitFiles exit_files_;
  std::unique_ptr<RecordWriter> writer_;
  ToneLog tones_;
  const std::string* printer_output_ = nullptr;
  bool file_failed_ = false;  // a snapshot or dump could not be written
};

}  // namespace ega
