// What every run on this system starts from, whatever its host: snapshots
// written as PNG files and dumps as JSON files, and the end signals
// (end_signals.h) seen at its waiting points. The command line and the host
// add the rest.
#pragma once

#include "hosts/common_host.h"

namespace ega {

HostSettings PosixHostSettings();

}  // namespace ega
