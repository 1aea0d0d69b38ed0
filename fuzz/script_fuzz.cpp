// Fuzzes the script reader with any text. A script is
// either read or refused with a ScriptError naming the source and line;
// nothing else may come out of it. A script that is read is written back
// one command per line in the reader's own terms (code, scan, wait, snap,
// dump, printer) and must read back to the same commands, and every text
// command must hold exactly the characters of valid UTF-8 in its quotes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "fuzz/fuzz_support.h"
#include "hosts/script/script.h"

using namespace ega;

namespace {

constexpr std::string_view kSource = "fuzz";
constexpr std::size_t kMaxKeysWrittenBack = 20000;

// The script of `commands`, keys one per line.
std::string WriteBack(const std::vector<ScriptCommand>& commands) {
  std::string text;
  for (const ScriptCommand& command : commands) {
    switch (command.kind) {
      case ScriptCommand::Kind::kKeys:
        for (std::int64_t round = 0; round < command.repeat; ++round) {
          for (const KeyString& key : command.keys) {
            text += key.extended() ? "scan " + std::to_string(key.scan()) : "code " + std::to_string(key.code());
            text += '\n';
          }
        }
        break;
      case ScriptCommand::Kind::kWait: text += "wait " + std::to_string(command.count) + '\n'; break;
      case ScriptCommand::Kind::kSnap: text += "snap " + command.path + '\n'; break;
      case ScriptCommand::Kind::kDump: text += "dump " + command.path + '\n'; break;
      case ScriptCommand::Kind::kPrinter:
        text += "printer " + std::string(PrinterStatusName(command.printer_status)) + " after " +
                std::to_string(command.count) + '\n';
        break;
      case ScriptCommand::Kind::kCheckpoint: fuzz::Fail("the reader made a checkpoint");
    }
  }
  return text;
}

// A flat list of what the commands do, keys one by one.
struct Step {
  ScriptCommand::Kind kind;
  KeyString key;
  std::int64_t count;
  std::string path;
  PrinterPort::Status printer_status;
  bool operator==(const Step&) const = default;
};

std::vector<Step> Steps(const std::vector<ScriptCommand>& commands) {
  std::vector<Step> steps;
  for (const ScriptCommand& command : commands) {
    if (command.kind == ScriptCommand::Kind::kKeys) {
      for (std::int64_t round = 0; round < command.repeat; ++round) {
        for (const KeyString& key : command.keys) steps.push_back({command.kind, key, 0, "", {}});
      }
    } else {
      steps.push_back({command.kind, {}, command.count, command.path, command.printer_status});
    }
  }
  return steps;
}

// Strict UTF-8: shortest forms only, no surrogates, nothing past U+10FFFF.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view bytes) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    std::size_t length = 0;
    char32_t min = 0;
    if (b(i) < 0x80) length = 1;
    else if (b(i) >= 0xC2 && b(i) <= 0xDF) length = 2, min = 0x80;
    else if (b(i) >= 0xE0 && b(i) <= 0xEF) length = 3, min = 0x800;
    else if (b(i) >= 0xF0 && b(i) <= 0xF4) length = 4, min = 0x10000;
    else return std::nullopt;
    if (i + length > bytes.size()) return std::nullopt;
    char32_t ch = length == 1 ? b(i) : b(i) & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
      if ((b(i + k) & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (b(i + k) & 0x3F);
    }
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    out.push_back(ch);
    i += length;
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The quoted part of a text command's line, with its escapes undone;
// nothing for a line of another command.
std::optional<std::string> TextBody(std::string_view line) {
  line = Trim(line);
  if (line.substr(0, 4) != "text" || line.size() < 5 || (line[4] != ' ' && line[4] != '\t')) return std::nullopt;
  const std::string_view quoted = Trim(line.substr(4));
  std::string body;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '\\' && i + 2 < quoted.size() && (quoted[i + 1] == '"' || quoted[i + 1] == '\\')) ++i;
    body += quoted[i];
  }
  return body;
}

// Every text command must have given exactly the keys of the characters
// in its quotes.
void CheckTextCommands(std::string_view text, const std::vector<ScriptCommand>& commands) {
  std::size_t begin = 0;
  std::int64_t line = 1;
  for (const ScriptCommand& command : commands) {
    for (; line < command.line; ++line) begin = text.find('\n', begin) + 1;
    const std::optional<std::string> body = TextBody(text.substr(begin, text.find('\n', begin) - begin));
    if (!body) continue;
    const std::optional<std::vector<char32_t>> characters = DecodeUtf8(*body);
    if (!characters) fuzz::Fail("a text command of invalid UTF-8 was read");
    if (characters->size() != command.keys.size()) fuzz::Fail("a text command gave another number of keys");
    for (std::size_t i = 0; i < characters->size(); ++i) {
      if (UnicodeToCp437((*characters)[i]) != command.keys[i].code()) fuzz::Fail("a text command gave another key");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptCommand> commands;
  try {
    commands = ParseScript(text, kSource);
  } catch (const ScriptError& error) {
    if (std::string_view(error.what()).substr(0, kSource.size() + 1) != std::string(kSource) + ":") {
      fuzz::Fail("a script error that does not name its source");
    }
    return 0;
  }

  std::int64_t last_line = 0;
  for (const ScriptCommand& command : commands) {
    if (command.line <= last_line) fuzz::Fail("commands out of line order");
    last_line = command.line;
  }
  CheckTextCommands(text, commands);

  // Scripts of many repeated keys would be written back a key a line.
  std::size_t keys = 0;
  for (const ScriptCommand& command : commands) keys += command.keys.size() * static_cast<std::size_t>(command.repeat);
  if (keys > kMaxKeysWrittenBack) return 0;
  std::vector<ScriptCommand> again;
  try {
    again = ParseScript(WriteBack(commands), kSource);
  } catch (const ScriptError&) {
    fuzz::Fail("a script that was read could not be read back");
  }
  if (Steps(again) != Steps(commands)) fuzz::Fail("a script read back to other commands");
  return 0;
}
