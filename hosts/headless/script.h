// The headless host's script: one command per line, consumed as the program
// polls the keyboard.
//
//   key NAME [xN]          one key (N times, one per poll)
//   text "..."             each character as a one-character key, one per poll
//   code N                 the one-character key string with code N (0-255)
//   scan N                 the two-character key string 0, N
//   wait N                 the next N polls find no key
//   snap FILE.png          a snapshot, within the same poll
//   dump FILE.json         a dump of the console's state, within the same poll
//   printer STATE [after N]  the simulated printer: ready, timeout, fault,
//                          paper-out or io-error; after N more characters
//
// Blank lines and lines starting with # are skipped.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_string.h"
#include "hosts/headless/simulated_printer.h"

namespace ega {

class Console;

struct ScriptCommand {
  enum class Kind { kKeys, kWait, kSnap, kDump, kPrinter, kProbe };
  Kind kind = Kind::kKeys;
  int line = 0;                          // in the script file, for messages
  std::vector<KeyString> keys;           // kKeys: delivered one per poll
  int count = 0;                         // kWait: polls; kPrinter: characters first taken
  std::string path;                      // kSnap, kDump
  SimulatedPrinter::State printer_state = SimulatedPrinter::State::kReady;
  // kProbe: a check run by tests at that point of the script; no text form.
  std::function<void(const Console&)> probe;
};

// A script line that cannot be read: names the file and the line.
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a whole script. `source_name` names it in error messages.
std::vector<ScriptCommand> ParseScript(std::string_view text, std::string_view source_name);

// Reads and parses a script file.
std::vector<ScriptCommand> LoadScript(const std::string& path);

}  // namespace ega
