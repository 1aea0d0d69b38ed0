// The colour exports, read back the way the programs that load them would.
#include "app/palette_export.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/color_names.h"
#include "console/color.h"

namespace ega {
namespace {

// What a reader of one format gets back for one colour; fields a format
// does not carry stay empty.
struct ReadColor {
  // An empty optional makes ExpectReadBackMatches skip that comparison, so a reader that stops
  // filling in a field it could read weakens the tests without failing them.
  std::optional<int> attribute = {};
  std::optional<int> number = {};
  Rgb rgb = {};
  std::string name = {};
  std::string css_word = {};  // the name as a CSS property spells it
};

// The colour number's RGB worked out from its bits: each component is
// 170 for the two-thirds bit plus 85 for the one-third bit.
Rgb RuleRgb(int n) {
  // The two arguments are bit positions. For 38 (binary 100110) red has bits 2 and 5 set, 170 + 85
  // = 255; green has bit 1 but not bit 4, 170; blue has neither bit 0 nor bit 3, 0.
  auto level = [n](int two_thirds, int one_third) {
    return static_cast<std::uint8_t>(170 * ((n >> two_thirds) & 1) + 85 * ((n >> one_third) & 1));
  };
  return {level(2, 5), level(1, 4), level(0, 3)};
}

// An unknown format is recorded as a failure and becomes an empty string. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
std::string Export(std::string_view format, ColorSet set) {
  const std::optional<std::string> text = PaletteExport(format, set);
  EXPECT_TRUE(text.has_value()) << format;
  return text.value_or("");
}

// Splits at "\n", leaving any "\r" on the line for the caller to judge.
std::vector<std::string> ExportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // std::getline gives no extra empty string after a final "\n", so "a\nb\n" becomes two lines,
  // while a blank line in the middle is kept and reaches the reader.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Rgb RgbFromHex(const std::string& hex) {
  // Takes the digits without a "#". The casts keep the low eight bits of each shift: 0xffaa00
  // gives 0xff, then 0xffaa cut to 0xaa, then 0x00.
  const unsigned long value = std::stoul(hex, nullptr, 16);
  return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value)};
}

Rgb RgbFromInts(int red, int green, int blue) {
  // The range is checked before the casts, since 256 would otherwise wrap to 0 and could pass for
  // a correct component.
  EXPECT_TRUE(red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255);
  return {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue)};
}

// "r--RG-" back to 38.
int NumberFromBitLetters(const std::string& bits) {
  // The letters run from bit 5 down to bit 0, so each step doubles the number and adds the new
  // bit. "r--RG-" goes 1, 2, 4, 9, 19, 38.
  const std::string letters = "rgbRGB";
  int number = 0;
  EXPECT_EQ(bits.size(), letters.size()) << bits;
  for (std::size_t i = 0; i < bits.size() && i < letters.size(); ++i) {
    EXPECT_TRUE(bits[i] == letters[i] || bits[i] == '-') << bits;
    number = number * 2 + (bits[i] == letters[i] ? 1 : 0);
  }
  return number;
}

std::vector<ReadColor> ReadTable(const std::string& text, ColorSet set) {
  const bool by_attribute = set == ColorSet::kDefaultPalette;
  // The name must end in a lower-case letter and regex_match has to cover the whole line, so a
  // name still padded with blanks fails its row.
  const std::regex row(by_attribute ? R"( *(\d+)  +(\d+)  ([-rgbRGB]{6})  #([0-9a-f]{6})  ([A-Za-z][A-Za-z ]*[a-z]))"
                                    : R"( *(\d+)  ([-rgbRGB]{6})  #([0-9a-f]{6})  ([A-Za-z][A-Za-z ]*[a-z]))");
  std::vector<std::string> lines = ExportLines(text);
  EXPECT_EQ(lines.at(0), by_attribute ? "attribute  number  rgbRGB  hex      name" : "number  rgbRGB  hex      name");
  std::vector<ReadColor> colors;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, row)) {
      ADD_FAILURE() << "table line: \"" << lines[i] << "\"";
      continue;
    }
    // The attribute column, when present, takes capture group 1 and moves the rest up by one. From
    // `first` on, the groups are colour number, bit letters, hex digits and name.
    const int first = by_attribute ? 2 : 1;
    ReadColor color{.number = std::stoi(m[first]), .rgb = RgbFromHex(m[first + 2]), .name = m[first + 3]};
    if (by_attribute) color.attribute = std::stoi(m[1]);
    // The bit letters and the number are two spellings of the same value in one row, so they are
    // checked against each other here.
    EXPECT_EQ(NumberFromBitLetters(m[first + 1]), *color.number) << lines[i];
    colors.push_back(color);
  }
  return colors;
}

// As an image editor reads it: the three header lines, comments skipped,
// then "R G B" and the name after a tab.
std::vector<ReadColor> ReadGimpPalette(const std::string& text, ColorSet set) {
  std::vector<std::string> lines = ExportLines(text);
  EXPECT_EQ(lines.at(0), "GIMP Palette");
  EXPECT_EQ(lines.at(1), set == ColorSet::kDefaultPalette ? "Name: EGA default palette" : "Name: EGA 64 colours");
  EXPECT_EQ(lines.at(2), "Columns: 8");
  std::vector<ReadColor> colors;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    if (lines[i].starts_with("#")) continue;
    std::istringstream in(lines[i]);
    int red = -1, green = -1, blue = -1;
    in >> red >> green >> blue;
    // The name is everything after the first tab, which keeps the blanks inside names of several
    // words. A line without a tab, or without three numbers before it, is a failure.
    const std::size_t tab = lines[i].find('\t');
    if (!in || tab == std::string::npos) {
      ADD_FAILURE() << "gpl line: \"" << lines[i] << "\"";
      continue;
    }
    colors.push_back({.rgb = RgbFromInts(red, green, blue), .name = lines[i].substr(tab + 1)});
  }
  return colors;
}

std::vector<ReadColor> ReadJascPalette(const std::string& text, ColorSet) {
  std::vector<std::string> lines = ExportLines(text);
  // The CR is checked and then removed in place, because the header comparisons and the row
  // pattern below expect bare lines.
  for (std::string& line : lines) {
    EXPECT_TRUE(line.ends_with("\r")) << "a JASC line ends in CR LF: \"" << line << "\"";
    if (line.ends_with("\r")) line.pop_back();
  }
  EXPECT_EQ(lines.at(0), "JASC-PAL");
  EXPECT_EQ(lines.at(1), "0100");
  // Three header lines come before the entries, so 64 colours make 67 lines and a stated count of
  // 64.
  EXPECT_EQ(std::stoul(lines.at(2)), lines.size() - 3) << "the count matches the entries";
  std::vector<ReadColor> colors;
  const std::regex row(R"((\d+) (\d+) (\d+))");
  for (std::size_t i = 3; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, row)) {
      ADD_FAILURE() << "pal line: \"" << lines[i] << "\"";
      continue;
    }
    colors.push_back({.rgb = RgbFromInts(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]))});
  }
  return colors;
}

std::vector<ReadColor> ReadHexList(const std::string& text, ColorSet) {
  std::vector<ReadColor> colors;
  for (const std::string& line : ExportLines(text)) {
    // There is no header, so every line has to be a colour. A leading "#", an upper-case digit or
    // a stray CR fails the match.
    if (!std::regex_match(line, std::regex("[0-9a-f]{6}"))) {
      ADD_FAILURE() << "hex line: \"" << line << "\"";
      continue;
    }
    colors.push_back({.rgb = RgbFromHex(line)});
  }
  return colors;
}

std::vector<ReadColor> ReadCss(const std::string& text, ColorSet set) {
  const bool by_attribute = set == ColorSet::kDefaultPalette;
  std::vector<std::string> lines = ExportLines(text);
  EXPECT_EQ(lines.front(), ":root {");
  EXPECT_EQ(lines.back(), "}");
  const std::regex row(by_attribute ? R"(  --ega-attribute-(\d+)-([a-z]+(?:-[a-z]+)*): #([0-9a-f]{6});)"
                                    : R"(  --ega-(\d+)-([a-z]+(?:-[a-z]+)*): #([0-9a-f]{6});)");
  std::vector<ReadColor> colors;
  // Leaves out the opening and closing lines. The bound is written as i + 1 < size because size()
  // - 1 would wrap around on an empty list.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_match(lines[i], m, row)) {
      ADD_FAILURE() << "css line: \"" << lines[i] << "\"";
      continue;
    }
    // The number in the property name is an attribute for the default palette and a colour number
    // otherwise. It goes into the matching field, and the other stays empty and is not compared.
    ReadColor color{.rgb = RgbFromHex(m[3]), .css_word = m[2]};
    (by_attribute ? color.attribute : color.number) = std::stoi(m[1]);
    colors.push_back(color);
  }
  return colors;
}

std::vector<ReadColor> ReadJson(const std::string& text, ColorSet set) {
  const nlohmann::json array = nlohmann::json::parse(text);
  EXPECT_TRUE(array.is_array());
  std::vector<ReadColor> colors;
  for (const nlohmann::json& object : array) {
    // Counting the keys makes an unexpected extra one fail too; the fifth is "attribute", which
    // only the default palette has.
    EXPECT_EQ(object.size(), set == ColorSet::kDefaultPalette ? 5u : 4u) << object;
    const auto& rgb = object.at("rgb");
    ReadColor color{.number = object.at("number").get<int>(),
                    .rgb = RgbFromInts(rgb.at(0).get<int>(), rgb.at(1).get<int>(), rgb.at(2).get<int>()),
                    .name = object.at("name").get<std::string>()};
    if (set == ColorSet::kDefaultPalette) color.attribute = object.at("attribute").get<int>();
    // The colour is written twice in each object, as integers and as hex, and both must agree.
    const std::string hex = object.at("hex").get<std::string>();
    EXPECT_TRUE(std::regex_match(hex, std::regex("#[0-9a-f]{6}"))) << hex;
    EXPECT_EQ(RgbFromHex(hex.substr(1)), color.rgb) << object;
    colors.push_back(color);
  }
  return colors;
}

struct FormatReader {
  std::function<std::vector<ReadColor>(const std::string&, ColorSet)> read;
  // False for css although it carries names: their spelling differs there and is checked through
  // css_word instead.
  bool has_names;  // the colour names as the program shows them
};

const std::map<std::string, FormatReader>& Readers() {
  // The round-trip tests loop over this map, so a format without an entry here would not be read
  // back; OffersExactlyTheFormatsItCanReadBack guards against that.
  static const std::map<std::string, FormatReader> readers = {
      {"table", {ReadTable, true}}, {"gpl", {ReadGimpPalette, true}}, {"pal", {ReadJascPalette, false}},
      {"hex", {ReadHexList, false}}, {"css", {ReadCss, false}},       {"json", {ReadJson, true}},
  };
  return readers;
}

std::string UnpaddedName(int number) {
  std::string name = ColorNames[number];
  // A name of blanks only becomes empty, because npos + 1 wraps to 0 and the erase starts at the
  // first character.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string CssWordOf(const std::string& name) {
  std::string word;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF.
  for (char c : name) word += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

// The colours a set should list, in order: (attribute, colour number).
std::vector<std::pair<int, int>> ExpectedColors(ColorSet set) {
  std::vector<std::pair<int, int>> expected;
  if (set == ColorSet::kDefaultPalette) {
    for (int a = 0; a < kAttributeCount; ++a) expected.emplace_back(a, Palette::kDefaultEntries[a].value);
  } else {
    // The attribute 0 is only a filler: no reader sets ReadColor::attribute for this set, so it is
    // not compared.
    for (int n = 0; n < kColorCount; ++n) expected.emplace_back(0, n);
  }
  return expected;
}

void ExpectReadBackMatches(const std::string& format, ColorSet set) {
  // Comes before the loop, where UnpaddedName reads ColorNames.
  FillColorNames();
  const FormatReader& reader = Readers().at(format);
  const std::vector<ReadColor> colors = reader.read(Export(format, set), set);
  const auto expected = ExpectedColors(set);
  // The loop indexes `expected` by the position in `colors`, so a differing count has to stop
  // here. The ASSERT leaves only this helper; the calling test goes on with its next format.
  ASSERT_EQ(colors.size(), expected.size()) << format;
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const auto [attribute, number] = expected[i];
    SCOPED_TRACE(format + " entry " + std::to_string(i));
    EXPECT_EQ(colors[i].rgb, RuleRgb(number));
    if (colors[i].number) { EXPECT_EQ(*colors[i].number, number); }
    if (colors[i].attribute) { EXPECT_EQ(*colors[i].attribute, attribute); }
    if (reader.has_names) { EXPECT_EQ(colors[i].name, UnpaddedName(number)); }
    if (!colors[i].css_word.empty()) { EXPECT_EQ(colors[i].css_word, CssWordOf(UnpaddedName(number))); }
  }
}

TEST(PaletteExport, OffersExactlyTheFormatsItCanReadBack) {
  const std::vector<std::string_view> names = ExportFormatNames();
  EXPECT_EQ(names, (std::vector<std::string_view>{"table", "gpl", "pal", "hex", "css", "json"}));
  EXPECT_EQ(ExportFormatList(), "table, gpl, pal, hex, css, json");
  EXPECT_EQ(kDefaultExportFormat, "table");
  for (std::string_view name : names) EXPECT_TRUE(Readers().contains(std::string(name))) << name;
}

TEST(PaletteExport, EveryFormatReadsBackAsThe64ColorsOfTheRule) {
  for (const auto& [format, reader] : Readers()) ExpectReadBackMatches(format, ColorSet::kAllColors);
}

TEST(PaletteExport, EveryFormatReadsBackAsThe16DefaultAttributes) {
  for (const auto& [format, reader] : Readers()) ExpectReadBackMatches(format, ColorSet::kDefaultPalette);
}

TEST(PaletteExport, OutputIsPlainAsciiAndTheSameEveryTime) {
  for (ColorSet set : {ColorSet::kAllColors, ColorSet::kDefaultPalette}) {
    for (std::string_view format : ExportFormatNames()) {
      const std::string text = Export(format, set);
      EXPECT_EQ(text, Export(format, set)) << format;
      for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Besides "\n", the pal format needs "\r" and the gpl format needs "\t". The ASSERT ends
        // the test at the first bad byte instead of reporting each one.
        ASSERT_TRUE(byte == '\n' || byte == '\r' || byte == '\t' || (byte >= 0x20 && byte < 0x7f))
            << format << " holds byte " << int{byte};
      }
      EXPECT_TRUE(text.ends_with("\n")) << format;
    }
  }
}

// The exact line for one colour in each format: gold (38) has bits in both
// halves, and light blue cyan (59) a name of several words.
TEST(PaletteExport, LinesAreWrittenExactly) {
  // Each text is searched for inside the whole export, so the line breaks in the pal and hex
  // entries keep them from matching part of a longer line. Brown is 20, bits 4 and 2, hence green
  // 85 and red 170: aa5500.
  struct Case {
    std::string_view format;
    ColorSet set;
    std::string_view line;
  };
  const Case cases[] = {
      {"table", ColorSet::kAllColors, "    38  r--RG-  #ffaa00  Gold\n"},
      {"table", ColorSet::kAllColors, "    59  rgb-GB  #55ffff  Light Blue Cyan\n"},
      {"gpl", ColorSet::kAllColors, "255 170   0\tGold\n"},
      {"pal", ColorSet::kAllColors, "\r\n255 170 0\r\n"},
      {"hex", ColorSet::kAllColors, "\nffaa00\n"},
      {"css", ColorSet::kAllColors, "  --ega-38-gold: #ffaa00;\n"},
      {"css", ColorSet::kAllColors, "  --ega-59-light-blue-cyan: #55ffff;\n"},
      {"json", ColorSet::kAllColors, R"(  {"number":38,"name":"Gold","rgb":[255,170,0],"hex":"#ffaa00"},)"},
      {"table", ColorSet::kDefaultPalette, "        6      20  -g-R--  #aa5500  Brown\n"},
      {"gpl", ColorSet::kDefaultPalette, "170  85   0\tBrown\n"},
      {"css", ColorSet::kDefaultPalette, "  --ega-attribute-6-brown: #aa5500;\n"},
      {"json", ColorSet::kDefaultPalette,
       R"(  {"attribute":6,"number":20,"name":"Brown","rgb":[170,85,0],"hex":"#aa5500"},)"},
  };
  for (const Case& c : cases) EXPECT_NE(Export(c.format, c.set).find(c.line), std::string::npos) << c.line;
}

TEST(PaletteExport, UnknownFormatGivesNothing) {
  // Near misses in case and trailing blank show that the name has to match exactly.
  for (std::string_view format : {"", "default", "GPL", "gpl ", "png"}) {
    EXPECT_FALSE(PaletteExport(format, ColorSet::kAllColors).has_value()) << format;
  }
}

}  // namespace
}  // namespace ega
