// What a run leaves for the people who look at it, the same for every host:
// the tone log, the snapshots and dumps a script asks for, the exit files
// written however the program ends, the report of a fatal error, and the
// exit status, which is 2 when a file could not be written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/console_state.h"
#include "console/expected.h"
#include "hosts/printer/simulated_printer.h"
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
  // where each one asked for is reported as not written. `end_signal_count`
  // counts the end signals so far (null where none reach the host): a write
  // that one cut short fails for the signal, not for the file.
  RunRecord(ExitFiles exit_files, std::unique_ptr<RecordWriter> writer, std::uint32_t (*end_signal_count)() = nullptr)
      : exit_files_(std::move(exit_files)), writer_(std::move(writer)), end_signal_count_(end_signal_count) {}

  void LogTone(const Tone& tone) { tones_.Add(tone); }
  const ToneLog& tones() const { return tones_; }

  // The simulated printer, whose bytes dumps show; none with a real printer.
  void set_printer(const SimulatedPrinter* printer) { printer_ = printer; }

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
  Expected<void> WriteSnapshot(const Console& console, const std::string& path);
  Expected<void> WriteDump(const Console& console, const std::string& path);
  // Reports a write that failed and keeps its failure, unless an end signal
  // came after the count `signals_before`; true when it was kept.
  bool Report(const Expected<void>& written, std::uint32_t signals_before);
  std::uint32_t EndSignals() const { return end_signal_count_ != nullptr ? end_signal_count_() : 0; }

  ExitFiles exit_files_;
  std::unique_ptr<RecordWriter> writer_;
  ToneLog tones_;
  std::uint32_t (*end_signal_count_)() = nullptr;
  const SimulatedPrinter* printer_ = nullptr;
  bool file_failed_ = false;  // a snapshot or dump could not be written
};

}  // namespace ega
