// The names of keys as scripts and messages write them: "Esc", "F1",
// "Shift+F1", "Up", ... and the key strings they stand for.
#pragma once

#include <optional>
#include <string_view>

#include "console/key_string.h"

namespace ega {

// The key string for a name, case-insensitively, or for a single printable
// character; nothing for an unknown name.
std::optional<KeyString> KeyFromName(std::string_view name);

// Every name KeyFromName knows, for messages and help.
std::string_view KeyNamesHelp();

}  // namespace ega
