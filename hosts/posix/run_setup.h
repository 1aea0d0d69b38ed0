// From the command line to what a run is given: the script read, the
// printer chosen, the exit files named. One place for every host.
#pragma once

#include <string>

#include "console/expected.h"

#include "hosts/posix/command_line.h"
#include "hosts/common_host.h"

namespace ega {

// The printer of a run for which the user chose none.
enum class DefaultPrinter {
  kSimulated,     // headless: the script's simulated printer
  kNotConnected,  // a window: no printer until one is chosen
};

// The settings of the run `line` asks for; it fails with the one-line reason
// the run cannot go ahead (the process then exits with status 2). A script's printer lines act
// only on the simulated printer, so a run with another printer refuses them.
Expected<HostSettings> PrepareRun(const CommandLine& line, DefaultPrinter default_printer);

}  // namespace ega
