// The console's state as JSON, for tests and for people reading a run.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "console/expected.h"
#include "console/types.h"
#include "hosts/record_writer.h"

namespace ega {

nlohmann::json DumpConsole(const Console& console, const HostRecord& record);

// Writes the dump to `path` as output files are written (see
// output_file.h).
Expected<void> WriteDump(const Console& console, const HostRecord& record, const std::string& path);

}  // namespace ega
