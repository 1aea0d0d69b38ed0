// How a message shows a value it did not make (a path, an option's value, a
// word of a script): at most kShownBytes of it, with control bytes escaped,
// so that a huge value cannot make a huge message and a newline or a NUL
// cannot split or cut one. Here, on the lowest floor of the hosts, so that
// every message of every host shows values alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ega {

inline constexpr std::size_t kShownBytes = 80;

// The first kShownBytes bytes of `value`, NUL as \0 and other control bytes
// as \xNN, and "..." after them when the value was longer.
std::string Shown(std::string_view value);

// The same in double quotes, the "..." of a cut value after the closing one.
std::string Quoted(std::string_view value);

}  // namespace ega
