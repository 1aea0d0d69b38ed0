/*
 * Turns script text into commands, one line at a time. ParseScript cuts the text at newlines and
 * gives each line to a ScriptReader, which numbers it and calls ParseScriptLine; that skips blank
 * lines and comments, checks the length and has a LineParser read the rest. The first word of a
 * line picks the method that reads what follows it. Errors of all these steps leave through
 * FailScriptLine as a ScriptError with source and line, so a script with a bad line yields no
 * commands from ParseScript.
 */
#include "hosts/script/script.h"

#include <array>
#include <charconv>

#include "hosts/script/key_names.h"
#include "hosts/script/quoted.h"
#include "hosts/script/text_keys.h"

namespace ega {
namespace {

struct NamedStatus {
  std::string_view name;
  PrinterPort::Status status;
};

// The names of the printer's states, by the error each one raises:
// timeout 24, fault 25, paper-out 27, io-error 57.
constexpr std::array<NamedStatus, 5> kPrinterStatuses = {{
    {"ready", PrinterPort::Status::kReady},
    {"timeout", PrinterPort::Status::kNotReady},
    {"fault", PrinterPort::Status::kWriteFault},
    {"paper-out", PrinterPort::Status::kOutOfPaper},
    {"io-error", PrinterPort::Status::kOtherFailure},
}};

// The carriage return counts as a blank at both ends, so lines that end in CR LF read like those
// that end in LF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first blank-separated word of `rest`.
std::string_view NextWord(std::string_view& rest) {
  // Both trims matter to the callers: the word starts at a non-blank, and `rest` is empty exactly
  // when nothing but blanks followed. Of "F1  x3" the word is "F1" and "x3" is left; an empty
  // `rest` gives an empty word.
  rest = Trim(rest);
  std::size_t end = rest.find_first_of(" \t");
  if (end == std::string_view::npos) end = rest.size();
  std::string_view word = rest.substr(0, end);
  rest = Trim(rest.substr(end));
  return word;
}

std::optional<int> ParseInt(std::string_view s, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The number must fill the whole of `s`: "12x" stops early and is refused, as are an empty
  // string, a leading plus and a value too large for int.
  if (error != std::errc() || end != s.data() + s.size() || value < low || value > high) return std::nullopt;
  return value;
}

// Reads a single line: the methods fill in command_ and return a copy, so a second Parse on the
// same object would start from the first one's fields. It keeps only a view of the source's name,
// which must outlive it.
class LineParser {
 public:
  LineParser(std::string_view source, std::int64_t line) : source_(source), line_(line) {}

  ScriptCommand Parse(std::string_view text) {
    command_.line = line_;
    std::string_view rest = text;
    const std::string_view verb = NextWord(rest);
    if (verb == "key") return ParseKey(rest);
    if (verb == "text") return ParseText(rest);
    if (verb == "code") return Keys({KeyString::Char(static_cast<std::uint8_t>(Number(rest, 0, 255, "code")))});
    if (verb == "scan") return Keys({KeyString::Extended(static_cast<std::uint8_t>(Number(rest, 0, 255, "scan code")))});
    if (verb == "wait") return Count(ScriptCommand::Kind::kWait, Number(rest, 0, 1000000000, "number of polls"));
    if (verb == "snap") return File(ScriptCommand::Kind::kSnap, rest);
    if (verb == "dump") return File(ScriptCommand::Kind::kDump, rest);
    if (verb == "printer") return ParsePrinter(rest);
    Fail("unknown command " + Quoted(verb) + " (key, text, code, scan, wait, snap, dump, printer)");
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { FailScriptLine(source_, line_, message); }

  // Returns only a number within the range, which is what makes the casts to a byte in Parse
  // lossless.
  int Number(std::string_view rest, int low, int high, const char* what) const {
    std::optional<int> value = ParseInt(Trim(rest), low, high);
    if (!value) Fail(std::string("expected a ") + what + " from " + std::to_string(low) + " to " + std::to_string(high));
    return *value;
  }

  ScriptCommand Keys(std::vector<KeyString> keys, std::int64_t repeat = 1) {
    command_.kind = ScriptCommand::Kind::kKeys;
    command_.keys = std::move(keys);
    command_.repeat = repeat;
    return command_;
  }

  ScriptCommand Count(ScriptCommand::Kind kind, int count) {
    command_.kind = kind;
    command_.count = count;
    return command_;
  }

  ScriptCommand ParseKey(std::string_view rest) {
    const std::string_view name = NextWord(rest);
    if (name.empty()) Fail("key needs a name");
    std::optional<KeyString> key = KeyFromName(name);
    if (!key) Fail("unknown key " + Quoted(name) + " (" + std::string(KeyNamesHelp()) + ")");
    // Without xN the key is sent once. In "F1 x3" the x is dropped and 3 becomes the repeat, while
    // the list still holds one key.
    int repeat = 1;
    if (!rest.empty()) {
      if (rest[0] != 'x') Fail("expected xN after the key name");
      repeat = Number(rest.substr(1), 1, 100000, "repeat count");
    }
    return Keys({*key}, repeat);
  }

  ScriptCommand ParseText(std::string_view rest) {
    rest = Trim(rest);
    // The size is checked because a lone quote would pass as both the first and the last
    // character.
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') Fail("text needs a quoted string");
    std::vector<KeyString> keys;
    TextKeys decoder;
    TextKeys::Fault fault = decoder.Add(rest.substr(1, rest.size() - 2), keys);
    // The whole text is one piece here, so Finish must follow to decode a backslash or a cut-off
    // character that Add held back.
    if (fault == TextKeys::Fault::kNone) fault = decoder.Finish(keys);
    if (fault != TextKeys::Fault::kNone) Fail(TextKeys::Message(fault));
    return Keys(std::move(keys));
  }

  ScriptCommand File(ScriptCommand::Kind kind, std::string_view rest) {
    // All that is left of the line is the name, so a path may hold blanks inside it and needs no
    // quotes.
    if (rest.empty()) Fail("expected a file name");
    command_.kind = kind;
    command_.path = std::string(rest);
    return command_;
  }

  ScriptCommand ParsePrinter(std::string_view rest) {
    const std::string_view name = NextWord(rest);
    std::optional<PrinterPort::Status> status = PrinterStatusFromName(name);
    if (!status) Fail("unknown printer state " + Quoted(name) + " (ready, timeout, fault, paper-out, io-error)");
    command_.kind = ScriptCommand::Kind::kPrinter;
    command_.printer_status = *status;
    // Without "after" the count stays 0 and the state takes effect with no characters taken first;
    // "fault after 10" sets it to 10.
    if (!rest.empty()) {
      if (NextWord(rest) != "after") Fail("expected \"after N\" after the printer state");
      command_.count = Number(rest, 0, 1000000000, "number of characters");
    }
    return command_;
  }

  std::string_view source_;
  std::int64_t line_;
  ScriptCommand command_;
};

}  // namespace

void FailScriptLine(std::string_view source_name, std::int64_t line, const std::string& message) {
  throw ScriptError(Shown(source_name) + ":" + std::to_string(line) + ": " + message);
}

std::optional<ScriptCommand> ParseScriptLine(std::string_view text, std::string_view source_name, std::int64_t line) {
  const std::string_view trimmed = Trim(text);
  // Trimming comes first, so an indented # also starts a comment. Comments return here, before the
  // length is looked at.
  if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
  if (trimmed.size() > kMaxScriptLineBytes) {
    // Works on a copy, since NextWord eats the verb and the parser needs the whole line.
    std::string_view rest = trimmed;
    if (NextWord(rest) != "text") {
      FailScriptLine(source_name, line,
                     "the line is longer than " + std::to_string(kMaxScriptLineBytes) +
                         " bytes, which only text lines and comments may be");
    }
  }
  return LineParser(source_name, line).Parse(trimmed);
}

ScriptReader::ScriptReader(std::string_view source_name, std::int64_t first_line)
    : source_name_(source_name), next_line_(first_line) {}

void ScriptReader::ReadLine(std::string_view text, std::vector<ScriptCommand>& commands) {
  // The number moves on for blank lines and comments as well, so messages match the lines of the
  // file.
  if (std::optional<ScriptCommand> command = ParseScriptLine(text, source_name_, next_line_++)) {
    commands.push_back(std::move(*command));
  }
}

std::vector<ScriptCommand> ParseScript(std::string_view text, std::string_view source_name) {
  std::vector<ScriptCommand> commands;
  ScriptReader reader(source_name);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    reader.ReadLine(text.substr(0, end), commands);
    // Skips the newline too, unless the last line has none: "a\nb" gives two lines, and a newline
    // at the very end adds no empty one.
    text.remove_prefix(end == text.size() ? end : end + 1);
  }
  return commands;
}

std::optional<PrinterPort::Status> PrinterStatusFromName(std::string_view name) {
  for (const NamedStatus& named : kPrinterStatuses) {
    if (named.name == name) return named.status;
  }
  return std::nullopt;
}

std::string_view PrinterStatusName(PrinterPort::Status status) {
  for (const NamedStatus& named : kPrinterStatuses) {
    if (named.status == status) return named.name;
  }
  // Reached only for a status that the table does not hold.
  return "ready";
}

// The pointer is into `script`, so it holds only while that vector lives unchanged.
const ScriptCommand* FirstPrinterCommand(const std::vector<ScriptCommand>& script) {
  for (const ScriptCommand& command : script) {
    if (command.kind == ScriptCommand::Kind::kPrinter) return &command;
  }
  return nullptr;
}

}  // namespace ega
