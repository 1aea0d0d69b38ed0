/*
 * Decodes quoted text into code page 437 keys, piece by piece. Add puts what the last piece left
 * in waiting_ before the new bytes, and Finish decodes the remainder with nothing more to wait
 * for. After a fault, the keys decoded before it stay in the caller's list.
 */
#include "hosts/script/text_keys.h"

#include <optional>

#include "console/cp437.h"

namespace ega {
namespace {

// How many bytes the UTF-8 sequence that `lead` starts has; 1 for a byte
// that starts none (the decoder then refuses it).
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

TextKeys::Fault TextKeys::Add(std::string_view bytes, std::vector<KeyString>& keys) {
  if (waiting_.empty()) return Decode(bytes, keys, false);
  std::string joined = waiting_ + std::string(bytes);
  waiting_.clear();
  std::string_view rest = joined;
  return Decode(rest, keys, false);
}

TextKeys::Fault TextKeys::Finish(std::vector<KeyString>& keys) {
  std::string left;
  left.swap(waiting_);
  std::string_view rest = left;
  return Decode(rest, keys, true);
}

TextKeys::Fault TextKeys::Decode(std::string_view& bytes, std::vector<KeyString>& keys, bool last) {
  while (!bytes.empty()) {
    if (bytes[0] == '\\') {
      // The next piece may start with the quote or backslash that this one escapes.
      if (bytes.size() == 1 && !last) break;
      // Drops only the escaping backslash; the character after it is decoded below.
      if (bytes.size() >= 2 && (bytes[1] == '"' || bytes[1] == '\\')) bytes.remove_prefix(1);
    }
    // A three-byte character with two bytes here waits for its third.
    if (!last && SequenceLength(static_cast<unsigned char>(bytes[0])) > bytes.size()) break;
    const std::optional<char32_t> ch = NextUtf8Character(bytes);
    if (!ch) return Fault::kNotUtf8;
    const std::optional<std::uint8_t> code = UnicodeToCp437(*ch);
    if (!code) return Fault::kNotCp437;
    keys.push_back(KeyString::Char(*code));
  }
  waiting_ = std::string(bytes);
  return Fault::kNone;
}

const char* TextKeys::Message(Fault fault) {
  return fault == Fault::kNotCp437 ? "text holds a character that code page 437 does not have"
                                   : "text is not valid UTF-8";
}

}  // namespace ega
