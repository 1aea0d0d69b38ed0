// Fuzzes formatted printing: any format with up to four items of either
// kind, any number and any text. Checks FormatUsing against a reading of
// the format character by character, and the statement on a console in
// both modes and on the printer: it refuses exactly what FormatUsing
// refuses, and a refused print changes nothing.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/console_state.h"
#include "console/errors.h"
#include "console/print_using.h"
#include "fuzz/fuzz_support.h"

using namespace ega;

namespace {

bool IsFieldStart(char c) { return c == '#' || c == '&'; }

// The format read one character at a time: literals are copied until a
// field starts, an item fills the field, and the end of the format wraps
// round to its beginning while items are left.
std::optional<std::string> ReferenceFormat(std::string_view format, const std::vector<UsingItem>& items) {
  const bool has_field = format.find_first_of("#&") != std::string_view::npos;
  if (!items.empty() && !has_field) return std::nullopt;
  std::string out;
  std::size_t at = 0;
  for (const UsingItem& item : items) {
    for (;; ++at) {
      if (at == format.size()) at = 0;
      if (IsFieldStart(format[at])) break;
      out += format[at];
    }
    if (format[at] == '&') {
      if (!std::holds_alternative<std::string_view>(item)) return std::nullopt;
      out += std::get<std::string_view>(item);
      ++at;
      continue;
    }
    if (!std::holds_alternative<int>(item)) return std::nullopt;
    std::size_t width = 0;
    for (; at < format.size() && format[at] == '#'; ++at) ++width;
    const std::string digits = std::to_string(std::get<int>(item));
    out += digits.size() > width ? "%" + digits : std::string(width - digits.size(), ' ') + digits;
  }
  for (; at < format.size() && !IsFieldStart(format[at]); ++at) out += format[at];
  return out;
}

UsingItem AnyItem(FuzzedDataProvider& in, std::vector<std::string>& texts) {
  if (in.ConsumeBool()) return in.ConsumeIntegral<int>();
  texts.push_back(in.ConsumeRandomLengthString(120));
  return std::string_view(texts.back());
}

// Calls `print` with the items as the initializer list a statement takes.
template <class Print>
auto WithItems(const std::vector<UsingItem>& items, Print print) {
  switch (items.size()) {
    case 0: return print({});
    case 1: return print({items[0]});
    case 2: return print({items[0], items[1]});
    case 3: return print({items[0], items[1], items[2]});
    default: return print({items[0], items[1], items[2], items[3]});
  }
}

// What a print may change: the screen's characters and cursor, and the
// printer's output.
struct Trace {
  std::vector<Cell> cells;
  std::vector<std::uint8_t> pixels;
  int row;
  int column;
  std::string printed;
  bool operator==(const Trace&) const = default;
};

class RecordingPrinter : public PrinterPort {
 public:
  Status Write(std::uint8_t byte) override {
    bytes.push_back(byte);
    return Status::kReady;
  }
  std::string bytes;
};

class RecordingHost : public fuzz::NullHost {
 public:
  PrinterPort& Printer() override { return printer; }
  RecordingPrinter printer;
};

// The characters without any CR LF, so that the line ends the printer's
// 80-column line adds drop out.
std::string WithoutLineEnds(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      ++i;
    } else {
      out += bytes[i];
    }
  }
  return out;
}

Trace TraceOf(const Console& console, const RecordingPrinter& printer) {
  Trace trace{{}, {}, console.screen.cursor_row(), console.screen.cursor_column(), printer.bytes};
  for (int row = 1; row <= console.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) trace.cells.push_back(console.screen.cell(row, column));
  }
  trace.pixels.assign(console.plane.data(), console.plane.data() + kPixelWidth * kPixelHeight);
  return trace;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  RecordingHost host;
  ScopedConsole scoped(host);
  Console& console = scoped.console();
  if (in.ConsumeBool()) SetScreenMode(9);
  if (in.ConsumeBool()) SetTextSize(80, 43);

  while (in.remaining_bytes() > 0) {
    const std::string format = in.ConsumeRandomLengthString(80);
    std::vector<std::string> texts;
    texts.reserve(4);
    std::vector<UsingItem> items(in.ConsumeIntegralInRange<std::size_t>(0, 4));
    for (UsingItem& item : items) item = AnyItem(in, texts);

    const std::optional<std::string> formatted =
        WithItems(items, [&](std::initializer_list<UsingItem> list) { return FormatUsing(format, list); });
    if (formatted != ReferenceFormat(format, items)) fuzz::Fail("FormatUsing differs from the format read by hand");

    const bool to_printer = in.ConsumeBool();
    const Ending ending = in.ConsumeBool() ? Ending::kLineEnd : Ending::kNone;
    Locate(in.ConsumeIntegralInRange(1, console.rows()), in.ConsumeIntegralInRange(1, kColumns));
    const std::size_t printed_before = host.printer.bytes.size();
    // Only a print that FormatUsing refuses needs the whole picture kept.
    const std::optional<Trace> before =
        formatted ? std::nullopt : std::optional<Trace>(TraceOf(console, host.printer));
    bool refused = false;
    try {
      WithItems(items, [&](std::initializer_list<UsingItem> list) {
        if (to_printer) PrintUsing(kPrinter, format, list, ending);
        else PrintUsing(format, list, ending);
      });
    } catch (const FatalConsoleError&) {
      refused = true;
    }
    if (refused != !formatted.has_value()) fuzz::Fail("the statement and FormatUsing disagree on refusing the items");
    if (refused && before && !(TraceOf(console, host.printer) == *before)) fuzz::Fail("a refused print changed something");
    if (!refused && to_printer &&
        WithoutLineEnds(host.printer.bytes.substr(printed_before)) !=
            WithoutLineEnds(*formatted + (ending == Ending::kLineEnd ? "\r\n" : ""))) {
      fuzz::Fail("the printer received other characters than the formatted text");
    }
  }
  return 0;
}
