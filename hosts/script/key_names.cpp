#include "hosts/script/key_names.h"

#include <array>
#include <cctype>
#include <string>

namespace ega {
namespace {

struct NamedKey {
  std::string_view name;
  KeyString key;
};

const std::array<NamedKey, 20> kNamedKeys = {{
    {"Esc", KeyString::Char(keys::kEsc)},
    {"Space", KeyString::Char(keys::kSpace)},
    {"Enter", KeyString::Char(keys::kEnter)},
    {"Backspace", KeyString::Char(keys::kBackspace)},
    {"Tab", KeyString::Char(keys::kTab)},
    {"Up", KeyString::Extended(keys::kScanUp)},
    {"Down", KeyString::Extended(keys::kScanDown)},
    {"Left", KeyString::Extended(keys::kScanLeft)},
    {"Right", KeyString::Extended(keys::kScanRight)},
    {"Home", KeyString::Extended(keys::kScanHome)},
    {"End", KeyString::Extended(keys::kScanEnd)},
    {"PgUp", KeyString::Extended(keys::kScanPgUp)},
    {"PgDn", KeyString::Extended(keys::kScanPgDn)},
    {"Ins", KeyString::Extended(keys::kScanIns)},
    {"Del", KeyString::Extended(keys::kScanDel)},
    {"F11", KeyString::Extended(keys::kScanF11)},
    {"F12", KeyString::Extended(keys::kScanF12)},
    {"Escape", KeyString::Char(keys::kEsc)},
    {"Return", KeyString::Char(keys::kEnter)},
    {"Delete", KeyString::Extended(keys::kScanDel)},
}};

// Function keys F1 to F10 alone and with a modifier: each modifier has its
// own run of ten scan codes.
struct FunctionKeyRun {
  std::string_view prefix;
  std::uint8_t first_scan;
};
const std::array<FunctionKeyRun, 4> kFunctionKeyRuns = {{
    {"", keys::kScanF1},
    {"shift+", keys::kScanShiftF1},
    {"ctrl+", keys::kScanCtrlF1},
    {"alt+", keys::kScanAltF1},
}};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<KeyString> FunctionKey(const std::string& lower) {
  for (const FunctionKeyRun& run : kFunctionKeyRuns) {
    if (lower.size() < run.prefix.size() + 2 || lower.compare(0, run.prefix.size(), run.prefix) != 0) continue;
    std::string_view rest = std::string_view(lower).substr(run.prefix.size());
    if (rest[0] != 'f') continue;
    rest.remove_prefix(1);
    if (rest == "10") return KeyString::Extended(static_cast<std::uint8_t>(run.first_scan + 9));
    if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') {
      return KeyString::Extended(static_cast<std::uint8_t>(run.first_scan + (rest[0] - '1')));
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<KeyString> KeyFromName(std::string_view name) {
  // A single printable character names itself, in its own case.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) return KeyString::Char(static_cast<std::uint8_t>(name[0]));
  const std::string lower = Lower(name);
  for (const NamedKey& named : kNamedKeys) {
    if (Lower(named.name) == lower) return named.key;
  }
  return FunctionKey(lower);
}

std::string_view KeyNamesHelp() {
  return "a single character, Esc, Space, Enter, Backspace, Tab, F1..F12, Shift+F1..F10, Ctrl+F1..F10, Alt+F1..F10, "
         "Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del";
}

}  // namespace ega
