/*
 * Turns the written name of a key into its key string by trying three forms in turn: a single
 * printable character, the table of named keys, then F1 to F10 with or without a modifier. Only
 * the first form heeds case, so "a" and "A" are different keys while "esc" and "ESC" are one. A
 * name that fits no form gives nullopt, and the caller words the message.
 */
#include "hosts/script/key_names.h"

#include <algorithm>
#include <array>
#include <string>

namespace ega {
namespace {

struct NamedKey {
  std::string_view name;
  KeyString key;
};

// The last three entries are second names, so Escape gives the same key as Esc. F11 and F12 stand
// here because the runs below end at F10.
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

// Key names are ASCII, and so is their case: the program never sets a
// locale, in which tolower folds nothing else.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerAscii(c);
  return out;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Takes a name already in lower case, since the prefixes and the f are compared as they stand.
std::optional<KeyString> FunctionKey(const std::string& lower) {
  for (const FunctionKeyRun& run : kFunctionKeyRuns) {
    // An f and at least one digit must follow the prefix, so that rest[0] exists. The empty prefix
    // fits "shift+f3" too, but that name is then passed over at its s.
    if (lower.size() < run.prefix.size() + 2 || lower.compare(0, run.prefix.size(), run.prefix) != 0) continue;
    std::string_view rest = std::string_view(lower).substr(run.prefix.size());
    if (rest[0] != 'f') continue;
    rest.remove_prefix(1);
    // The only two-digit number of a run: "ctrl+f10" is kScanCtrlF1 + 9, where "ctrl+f3" below is
    // kScanCtrlF1 + 2.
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
  for (const NamedKey& named : kNamedKeys) {
    if (SameIgnoringCase(named.name, name)) return named.key;
  }
  return FunctionKey(Lower(name));
}

std::string_view KeyNamesHelp() {
  return "a single character, Esc, Space, Enter, Backspace, Tab, F1..F12, Shift+F1..F10, Ctrl+F1..F10, Alt+F1..F10, "
         "Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del";
}

}  // namespace ega
