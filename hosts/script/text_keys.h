// The keys of a text line's quoted characters, decoded a piece at a time,
// so that a line of any length can be played without being held whole. A
// backslash before a quote or another backslash makes it an ordinary
// character; any other backslash is one itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key_string.h"

namespace ega {

class TextKeys {
 public:
  enum class Fault {
    kNone,
    kNotUtf8,    // the characters are not valid UTF-8
    kNotCp437,   // a character that code page 437 does not have
  };

  // Decodes `bytes`, the next piece of the characters between the quotes,
  // adding their keys to `keys`. A character or an escape cut off at the end
  // of the piece waits for the next one.
  Fault Add(std::string_view bytes, std::vector<KeyString>& keys);
  // The last piece has been added: what still waits is decoded as it stands.
  Fault Finish(std::vector<KeyString>& keys);

  // The message of a script line with `fault`.
  static const char* Message(Fault fault);

 private:
  // Decodes what it can of `bytes`; returns where it stopped.
  Fault Decode(std::string_view& bytes, std::vector<KeyString>& keys, bool last);

  std::string waiting_;  // at most a backslash or the start of one character
};

}  // namespace ega
