/*
 * Cuts a value to kShownBytes first and escapes it afterwards, so 80 NULs are shown whole, as 160
 * characters; the dots depend on the value's own length.
 */
#include "hosts/script/quoted.h"

#include <cstdio>

namespace ega {
namespace {

std::string Escaped(std::string_view value) {
  std::string out;
  for (const char c : value.substr(0, kShownBytes)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) {
      out += "\\0";
    } else if (byte < 32 || byte == 127) {
      // Holds the backslash, the x, two digits and the closing NUL.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

const char* Cut(std::string_view value) { return value.size() > kShownBytes ? "..." : ""; }

}  // namespace

std::string Shown(std::string_view value) { return Escaped(value) + Cut(value); }

std::string Quoted(std::string_view value) { return "\"" + Escaped(value) + "\"" + Cut(value); }

}  // namespace ega
