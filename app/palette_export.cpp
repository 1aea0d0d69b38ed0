#include "app/palette_export.h"

#include <cctype>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/color_names.h"
#include "console/color.h"

namespace ega {
namespace {

// One line of an export: a colour and, for the default palette, the
// attribute that shows it.
struct ExportedColor {
  Attribute attribute;  // meaningful only in ColorSet::kDefaultPalette
  ColorNumber number;
  Rgb rgb;
  std::string_view name;  // without the blanks that pad it on screen
};

struct ExportedColors {
  ColorSet set = ColorSet::kAllColors;
  std::vector<ExportedColor> entries;

  bool by_attribute() const { return set == ColorSet::kDefaultPalette; }
};

ExportedColor ExportColor(Attribute attribute, ColorNumber number) {
  return {attribute, number, ColorNumberToRgb(number), kColorNameTexts[static_cast<std::size_t>(number.value)]};
}

ExportedColors CollectColors(ColorSet set) {
  ExportedColors colors{set, {}};
  if (set == ColorSet::kDefaultPalette) {
    for (int a = 0; a < kAttributeCount; ++a) {
      colors.entries.push_back(ExportColor(Attribute{a}, Palette::kDefaultEntries[static_cast<std::size_t>(a)]));
    }
  } else {
    for (int n = 0; n < kColorCount; ++n) colors.entries.push_back(ExportColor(Attribute{0}, ColorNumber{n}));
  }
  return colors;
}

// "ffaa00": two lower-case hex digits per component.
std::string HexDigits(Rgb rgb) {
  char text[7];
  std::snprintf(text, sizeof text, "%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

// "#ffaa00", as style sheets and most tools write a colour.
std::string HexColor(Rgb rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
  return text;
}

std::string RightAligned(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// The colour number's six bits from bit 5 down to bit 0, in the order
// r g b R G B: the letter where the bit is set, "-" where it is clear.
// Lower-case letters are the one-third bits, upper-case the two-thirds bits.
std::string BitLetters(ColorNumber number) {
  constexpr std::string_view kLetters = "rgbRGB";
  std::string bits(kLetters.size(), '-');
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if ((number.value >> (kLetters.size() - 1 - i)) & 1) bits[i] = kLetters[i];
  }
  return bits;
}

// "Light Blue Cyan" -> "light-blue-cyan".
std::string CssWord(std::string_view name) {
  std::string word;
  for (char c : name) word += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

void WriteTable(const ExportedColors& colors, std::string& out) {
  if (colors.by_attribute()) out += "attribute  ";
  out += "number  rgbRGB  hex      name\n";
  for (const ExportedColor& color : colors.entries) {
    if (colors.by_attribute()) out += RightAligned(color.attribute.value, 9) + "  ";
    out += RightAligned(color.number.value, 6) + "  " + BitLetters(color.number) + "  " + HexColor(color.rgb) + "  ";
    out += color.name;
    out += '\n';
  }
}

void WriteGimpPalette(const ExportedColors& colors, std::string& out) {
  out += "GIMP Palette\n";
  if (colors.by_attribute()) {
    out += "Name: EGA default palette\nColumns: 8\n# Attributes 0 to 15 with their default colours\n";
  } else {
    out += "Name: EGA 64 colours\nColumns: 8\n# Colour numbers 0 to 63\n";
  }
  for (const ExportedColor& color : colors.entries) {
    out += RightAligned(color.rgb.red, 3) + ' ' + RightAligned(color.rgb.green, 3) + ' ' +
           RightAligned(color.rgb.blue, 3) + '\t';
    out += color.name;
    out += '\n';
  }
}

// JASC palettes come from a Windows paint program; their lines end in CR LF.
void WriteJascPalette(const ExportedColors& colors, std::string& out) {
  out += "JASC-PAL\r\n0100\r\n" + std::to_string(colors.entries.size()) + "\r\n";
  for (const ExportedColor& color : colors.entries) {
    out += std::to_string(color.rgb.red) + ' ' + std::to_string(color.rgb.green) + ' ' +
           std::to_string(color.rgb.blue) + "\r\n";
  }
}

void WriteHexList(const ExportedColors& colors, std::string& out) {
  for (const ExportedColor& color : colors.entries) out += HexDigits(color.rgb) + '\n';
}

// Custom properties on :root, so that a style sheet can say var(--ega-38-gold).
void WriteCssProperties(const ExportedColors& colors, std::string& out) {
  out += ":root {\n";
  for (const ExportedColor& color : colors.entries) {
    out += "  --ega-";
    if (colors.by_attribute()) {
      out += "attribute-" + std::to_string(color.attribute.value);
    } else {
      out += std::to_string(color.number.value);
    }
    out += '-' + CssWord(color.name) + ": " + HexColor(color.rgb) + ";\n";
  }
  out += "}\n";
}

// One object per line, keys in a fixed order, so that the file reads and
// diffs well.
void WriteJson(const ExportedColors& colors, std::string& out) {
  out += "[\n";
  for (std::size_t i = 0; i < colors.entries.size(); ++i) {
    const ExportedColor& color = colors.entries[i];
    nlohmann::ordered_json object;
    if (colors.by_attribute()) object["attribute"] = color.attribute.value;
    object["number"] = color.number.value;
    object["name"] = color.name;
    object["rgb"] = {color.rgb.red, color.rgb.green, color.rgb.blue};
    object["hex"] = HexColor(color.rgb);
    out += "  " + object.dump() + (i + 1 < colors.entries.size() ? ",\n" : "\n");
  }
  out += "]\n";
}

struct ExportFormat {
  std::string_view name;
  void (*write)(const ExportedColors&, std::string&);
};

constexpr ExportFormat kExportFormats[] = {
    {"table", &WriteTable},       {"gpl", &WriteGimpPalette},   {"pal", &WriteJascPalette},
    {"hex", &WriteHexList},       {"css", &WriteCssProperties}, {"json", &WriteJson},
};

const ExportFormat* FindFormat(std::string_view name) {
  for (const ExportFormat& format : kExportFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string_view> ExportFormatNames() {
  std::vector<std::string_view> names;
  for (const ExportFormat& format : kExportFormats) names.push_back(format.name);
  return names;
}

std::string ExportFormatList() {
  std::string list;
  for (std::string_view name : ExportFormatNames()) {
    if (!list.empty()) list += ", ";
    list += name;
  }
  return list;
}

std::optional<std::string> PaletteExport(std::string_view format, ColorSet set) {
  const ExportFormat* found = FindFormat(format);
  if (found == nullptr) return std::nullopt;
  std::string text;
  found->write(CollectColors(set), text);
  return text;
}

}  // namespace ega
