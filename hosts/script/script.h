// The script language that drives a program run instead of, or before, a
// keyboard: one command per line, consumed as the program polls the keyboard.
//
//   key NAME [xN]            one key (N times, one per poll)
//   text "..."               each character as a one-character key, one per poll
//   code N                   the one-character key string with code N (0-255)
//   scan N                   the two-character key string 0, N
//   wait N                   the next N polls find no key
//   snap FILE.png            a snapshot, within the same poll
//   dump FILE.json           a dump of the console's state, within the same poll
//   printer STATE [after N]  the simulated printer: ready, timeout, fault,
//                            paper-out or io-error; after N more characters
//
// Blank lines and lines starting with # are skipped. A line may be at most
// kMaxScriptLineBytes long, but for text lines and comments, which are read a
// piece at a time and may be of any length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "console/key_string.h"

namespace ega {

struct ScriptCommand {
  enum class Kind {
    kKeys,
    kWait,
    kSnap,
    kDump,
    kPrinter,
    // A numbered point of the script where whoever runs it looks at the
    // console; it has no text form (tests put them between lines).
    kCheckpoint,
  };
  Kind kind = Kind::kKeys;
  std::int64_t line = 0;        // in the script file, for messages
  // kKeys: delivered one per poll, the whole run `repeat` times over; a
  // repeat costs no memory.
  std::vector<KeyString> keys;
  std::int64_t repeat = 1;
  std::int64_t count = 0;       // kWait: polls; kPrinter: characters first taken; kCheckpoint: its number
  std::string path;             // kSnap, kDump
  PrinterPort::Status printer_status = PrinterPort::Status::kReady;  // kPrinter
};

// A script line that cannot be read: names the file and the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The longest line a script may have, text lines and comments aside.
inline constexpr std::size_t kMaxScriptLineBytes = 64 * 1024;

// Throws the ScriptError of line `line` of the script `source_name`.
[[noreturn]] void FailScriptLine(std::string_view source_name, std::int64_t line, const std::string& message);

// The command of one line (without its line end), or nothing for a blank
// line or a comment. Throws ScriptError for a line it cannot read.
std::optional<ScriptCommand> ParseScriptLine(std::string_view text, std::string_view source_name, std::int64_t line);

// Reads a script line by line, numbering the lines from `first_line`.
class ScriptReader {
 public:
  explicit ScriptReader(std::string_view source_name, std::int64_t first_line = 1);
  // Reads the next line (without its line end), adding its command, if it
  // has one, to `commands`. Throws ScriptError for a line it cannot read.
  void ReadLine(std::string_view text, std::vector<ScriptCommand>& commands);

 private:
  std::string source_name_;
  std::int64_t next_line_;
};

// Parses a whole script. `source_name` names it in error messages.
std::vector<ScriptCommand> ParseScript(std::string_view text, std::string_view source_name);

// The printer states a script names, and their names.
std::optional<PrinterPort::Status> PrinterStatusFromName(std::string_view name);
std::string_view PrinterStatusName(PrinterPort::Status status);

// The first script line that sets the printer, if any: such lines need a
// simulated printer to act on.
const ScriptCommand* FirstPrinterCommand(const std::vector<ScriptCommand>& script);

}  // namespace ega
