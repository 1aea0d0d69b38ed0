// The console's state as JSON, for tests and for people reading a run.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/types.h"
#include "hosts/tone_log.h"

namespace ega {

class Console;

// What a dump holds beyond the console itself: what the host recorded.
struct HostRecord {
  const ToneLog* tones = nullptr;               // the tones requested, in order
  const std::string* printer_output = nullptr;  // every byte the printer took
};

nlohmann::json DumpConsole(const Console& console, const HostRecord& record);

// Writes the dump to `path` as output files are written (see
// output_file.h). Returns an error message, or an empty string on success.
std::string WriteDump(const Console& console, const HostRecord& record, const std::string& path);

}  // namespace ega
