// A part of the program built as a module of its own and loaded only when
// it is needed, so that a run without it maps none of the libraries it
// brings. The module is looked for in folders named relative to the running
// program's own (the build tree keeps it beside the program, an
// installation in a folder of its own under the same prefix), so that an
// installation under any prefix, or moved whole, finds its own module.
#pragma once

#include <string>
#include <vector>

#include "console/expected.h"

namespace ega {

// The folder of the running program (/proc/self/exe's), without a
// trailing slash.
Expected<std::string> RunningProgramFolder();

// Loads `file_name` from the first of `folders` that has it (relative ones
// taken from the running program's folder) and returns its entry point
// `entry`. The module stays loaded until the process ends, since what it
// makes lives as long as the program may use it. A failure names the
// folders looked in when none has the module, and what the loader said
// when the module or a library it needs cannot be loaded.
Expected<void*> LoadProgramModule(const std::string& file_name, const std::vector<std::string>& folders,
                                  const char* entry);

}  // namespace ega
