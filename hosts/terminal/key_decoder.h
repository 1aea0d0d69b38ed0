// What a terminal's keyboard sends, turned into the console's key strings:
// the escape sequences of xterm and the VT220 for the cursor, editing and
// function keys (Shift, Alt and Ctrl as CSI modifiers, Alt also as an Esc
// before the key), the control codes, and UTF-8 text mapped to code page
// 437. The terminal's answers to the host's questions (its device
// attributes, its cell size) arrive on the same stream and are told apart
// here too.
//
// A lone Esc is ambiguous: it may be the Esc key or the start of a sequence
// whose next bytes are still on their way. The decoder holds it back, and
// the host calls Expire once kEscSeconds have passed without more bytes.
// Everything here is a function of the bytes and the moments they arrived.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/key_string.h"

namespace ega {

// An answer of the terminal to a question the host asked.
struct TerminalReply {
  enum class Kind {
    kDeviceAttributes,  // CSI ? P1 ; P2 ... c: the terminal's class and features
    kCellSize,          // CSI 6 ; height ; width t: one cell in pixels
  };
  Kind kind = Kind::kDeviceAttributes;
  std::vector<int> parameters;
  bool operator==(const TerminalReply&) const = default;
};

using TerminalInput = std::variant<KeyString, TerminalReply>;

// What the bytes at the front of a buffer mean.
struct DecodedInput {
  std::vector<TerminalInput> inputs;
  // How many bytes were used; the rest start a sequence that is not complete yet.
  std::size_t consumed = 0;
};

// Decodes `bytes` as far as they go. With `no_more_coming`, bytes that begin
// a sequence which was never finished are taken as the keys they would be
// alone (a lone Esc is the Esc key; Esc and "[" are Alt and "[").
DecodedInput DecodeTerminalInput(std::string_view bytes, bool no_more_coming);

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr double kEscSeconds = 0.05;

  // Bytes that were read at `now_seconds`: the inputs they complete.
  std::vector<TerminalInput> Feed(std::string_view bytes, double now_seconds);
  // Once Deadline() has passed: the held bytes as the keys they are alone.
  std::vector<TerminalInput> Expire(double now_seconds);
  // When held bytes stop waiting for the rest of their sequence; infinity
  // while nothing is held.
  double Deadline() const;

 private:
  // The start of a sequence that is not complete yet, and since when.
  std::string held_;
  double held_since_seconds_ = 0.0;
};

}  // namespace ega
