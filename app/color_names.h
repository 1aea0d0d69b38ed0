// The names the program shows for the 64 colour numbers.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/types.h"

namespace ega {

// Every entry is exactly this long: the name, left-aligned, padded with
// blanks, so that whatever a line prints after a name starts at a fixed column.
inline constexpr std::size_t kColorNameLength = 19;

// The names without their padding, by colour number.
extern const std::array<std::string_view, kColorCount> kColorNameTexts;

// The padded names by colour number; filled at start-up by FillColorNames.
extern std::array<Cp437String, kColorCount> ColorNames;

// Assigns entries 0 to 63 in order; filling again gives the same table.
void FillColorNames();

}  // namespace ega
