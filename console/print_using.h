// Formatted printing: turns a format and its items into the characters to print.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ega {

// An item of a formatted print: a number for a "#" field, a text for "&".
using UsingItem = std::variant<int, std::string_view>;

// The text a formatted print produces, or nothing when the items do not
// suit the format (a number for "&", a text for "#", items but no field).
//
// The format is read from the left: a run of n "#" is a numeric field of n
// positions, right-justified, blank-padded, a minus sign taking a position,
// and "%" in front of a number that needs more; "&" takes a whole string;
// every other character prints as it is. Items take the fields in order and
// the format starts again from its beginning when items are left over.
// After the last item the characters up to the next field or the end of
// the format are printed too.
std::optional<std::string> FormatUsing(std::string_view format, std::initializer_list<UsingItem> items);

}  // namespace ega
