// A fallible call's outcome as the text a table of cases compares: empty
// when it succeeded, its failure's message otherwise.
#pragma once

#include <string>

#include "console/expected.h"

namespace ega::testing {

inline std::string FailureText(const Expected<void>& result) { return result ? std::string() : result.message(); }

}  // namespace ega::testing
