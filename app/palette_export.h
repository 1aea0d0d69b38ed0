// The EGA colours for other programs: the 64 colour numbers, or the 16
// attributes of the default palette, written as plain ASCII in the formats
// that image editors, style sheets and scripts read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ega {

// Which colours an export lists, in order.
enum class ColorSet {
  kAllColors,       // the 64 colour numbers, 0 first
  kDefaultPalette,  // attributes 0 to 15, each with its default colour number
};

// The format written when the user names none.
inline constexpr std::string_view kDefaultExportFormat = "table";

// The format names, in the order they are offered to the user.
std::vector<std::string_view> ExportFormatNames();

// The format names joined for a message: "table, gpl, ...".
std::string ExportFormatList();

// `set` in the named format; nothing when `format` names no format.
std::optional<std::string> PaletteExport(std::string_view format, ColorSet set);

}  // namespace ega
