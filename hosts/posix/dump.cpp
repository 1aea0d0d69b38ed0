/*
 * Turns a console and the host's record of its output into one JSON object and writes it out as
 * text. DumpConsole reads the screen, palette, colours and trap through const references, so
 * dumping changes none of them. Cell contents are added by a helper, and recorded tones and
 * printer bytes come from the record, whose two pointers may each be null. WriteDump serializes
 * that object in full before handing it to WriteOutputFile.
 */
#include "hosts/posix/dump.h"

#include "console/console_state.h"
#include "console/cp437.h"
#include "hosts/posix/output_file.h"

namespace ega {
namespace {

using nlohmann::json;

// Printer bytes as a string of the code points U+0000 to U+00FF, one per
// byte, so that every byte reads back exactly.
std::string BytesAsLatin1Utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the test below as
    // ASCII.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out.push_back(c);
    } else {
      // Two-byte UTF-8: 0xE9 becomes 0xC3 0xA9. Left raw, such a byte would make the JSON library
      // throw when the dump is serialized.
      out.push_back(static_cast<char>(0xC0 | (b >> 6)));
      out.push_back(static_cast<char>(0x80 | (b & 0x3F)));
    }
  }
  return out;
}

void AddTextCells(const Console& console, json& dump) {
  if (console.mode() != ScreenMode::kText) {
    // The keys stay present as null, so a reader can tell a mode without text cells from an empty
    // screen.
    dump["codes"] = nullptr;
    dump["attrs"] = nullptr;
    dump["text"] = nullptr;
    return;
  }
  json codes = json::array();
  json attrs = json::array();
  json text = json::array();
  // Rows and columns count from 1, while the JSON arrays built here count from 0.
  for (int row = 1; row <= console.rows(); ++row) {
    json code_row = json::array();
    json attr_row = json::array();
    std::string line;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& cell = console.screen.cell(row, column);
      code_row.push_back(cell.code);
      attr_row.push_back(cell.attribute);
      line.push_back(static_cast<char>(cell.code));
    }
    codes.push_back(std::move(code_row));
    attrs.push_back(std::move(attr_row));
    text.push_back(Cp437ToUtf8(line));
  }
  dump["codes"] = std::move(codes);
  dump["attrs"] = std::move(attrs);
  dump["text"] = std::move(text);
}

}  // namespace

json DumpConsole(const Console& console, const HostRecord& record) {
  json dump;
  dump["mode"] = static_cast<int>(console.mode());
  dump["columns"] = kColumns;
  dump["rows"] = console.rows();
  dump["palette"] = json::array();
  for (ColorNumber color : console.palette.entries()) dump["palette"].push_back(color.value);
  dump["border"] = Palette::kBorder.value;
  dump["foreground"] = console.colors.foreground.value;
  // In graphics mode the background is whatever palette entry 0 holds, not the current background
  // colour.
  dump["background"] = console.mode() == ScreenMode::kGraphics ? console.palette.entry(Attribute{0}).value
                                                               : console.colors.background.value;
  dump["cursor"] = {{"row", console.screen.cursor_row()},
                    {"column", console.screen.cursor_column()},
                    {"visible", console.screen.cursor_visible()}};
  AddTextCells(console, dump);
  json tones = json::array();
  if (record.tones != nullptr) {
    // Each tone becomes a two-number array, frequency first.
    for (const Tone& tone : record.tones->recent()) tones.push_back({tone.frequency_hz, tone.ticks});
  }
  dump["tones"] = std::move(tones);
  dump["tones_dropped"] = record.tones != nullptr ? record.tones->dropped() : 0;
  dump["printer"] = record.printer != nullptr ? BytesAsLatin1Utf8(record.printer->recent()) : std::string();
  dump["printer_dropped"] = record.printer != nullptr ? record.printer->dropped() : 0;
  const TrapTarget* target = console.trap.target();
  dump["trap"] = {{"target", target != nullptr ? target->name : "none"},
                  {"handling", console.trap.handling()},
                  {"error", static_cast<int>(console.trap.error())}};
  return dump;
}

Expected<void> WriteDump(const Console& console, const HostRecord& record, const std::string& path) {
  // Indents by one space per level and ends the text with a newline.
  return WriteOutputFile(path, DumpConsole(console, record).dump(1) + '\n');
}

}  // namespace ega
