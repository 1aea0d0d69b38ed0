/*
 * Builds the base settings of a run: a record writer that passes snapshots and dumps on to the
 * file functions, and the two functions that report end signals.
 */
#include "hosts/posix/posix_settings.h"

#include <memory>

#include "hosts/posix/dump.h"
#include "hosts/posix/end_signals.h"
#include "hosts/posix/snapshot.h"

namespace ega {
namespace {

class FileRecordWriter final : public RecordWriter {
 public:
  Expected<void> WriteSnapshot(const Frame& frame, const std::string& path) override {
    return WritePngSnapshot(frame, path);
  }
  Expected<void> WriteDump(const Console& console, const HostRecord& record, const std::string& path) override {
    // Without ega:: the name would find this method, which would then call itself without end.
    return ega::WriteDump(console, record, path);
  }
};

}  // namespace

HostSettings PosixHostSettings() {
  HostSettings settings;
  settings.record_writer = std::make_unique<FileRecordWriter>();
  settings.pending_end_signal = &PendingEndSignal;
  settings.end_signal_count = &EndSignalCount;
  return settings;
}

}  // namespace ega
