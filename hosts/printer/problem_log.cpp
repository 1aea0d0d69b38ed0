/*
 * Prefixes each reported problem and prints it as one stderr line.
 */
#include "hosts/printer/problem_log.h"

#include <cstdio>

namespace ega {

ProblemSink StandardErrorSink() {
  return [](const std::string& line) { std::fprintf(stderr, "egacolors: printer: %s\n", line.c_str()); };
}

}  // namespace ega
