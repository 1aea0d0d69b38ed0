// Where printer output goes, as the user names it with --printer DEST or
// the environment variable EGACOLORS_PRINTER:
//
//   lp            the system spooler's default queue
//   lp:QUEUE      the spooler's queue QUEUE
//   anything else a device or file path (./lp for a file called lp)
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/expected.h"
#include "console/host.h"
#include "hosts/printer/problem_log.h"

namespace ega {

inline constexpr const char* kPrinterEnvironmentVariable = "EGACOLORS_PRINTER";

struct PrinterDestination {
  enum class Kind { kDevice, kSpooler };
  Kind kind = Kind::kDevice;
  std::string target;  // the path, or the queue (empty: the default queue)
  bool operator==(const PrinterDestination&) const = default;
};

// The destination DEST names; it fails saying why it names none.
Expected<PrinterDestination> ParsePrinterDestination(std::string_view text);

// The user's choice: the --printer value (empty when not given), or else
// the environment's value (null or empty when not set); nothing when
// neither chooses one. A DEST that names nothing fails, saying where it
// came from.
Expected<std::optional<PrinterDestination>> ChoosePrinter(std::string_view option_value, const char* environment_value);

// The port for `destination`; with none, a printer that is not connected.
std::unique_ptr<PrinterPort> MakePrinterPort(const std::optional<PrinterDestination>& destination,
                                             ProblemSink problems);

}  // namespace ega
