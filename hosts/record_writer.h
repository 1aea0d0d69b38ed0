// Where a run's snapshots and dumps go. The run record decides when one is
// written and what becomes of an error; the writer, given to it by a host
// that has files (hosts/posix/posix_settings.h), encodes and writes it. A
// host without files, the page, gives none and asks for none.
#pragma once

#include <string>

#include "console/expected.h"
#include "console/frame.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/tone_log.h"

namespace ega {

class Console;

// What a dump holds beyond the console itself: what the host recorded.
struct HostRecord {
  const ToneLog* tones = nullptr;             // the tones requested, in order
  const SimulatedPrinter* printer = nullptr;  // what the simulated printer took
};

class RecordWriter {
 public:
  virtual ~RecordWriter() = default;

  // Each writes to what `path` names.
  virtual Expected<void> WriteSnapshot(const Frame& frame, const std::string& path) = 0;
  virtual Expected<void> WriteDump(const Console& console, const HostRecord& record, const std::string& path) = 0;
};

}  // namespace ega
