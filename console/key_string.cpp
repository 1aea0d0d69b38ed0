/*
 * Spells keys as bytes and queues them, oldest out first.
 */
#include "console/key_string.h"

namespace ega {

std::string KeyString::bytes() const {
  std::string s;
  if (length_ >= 1) s.push_back(static_cast<char>(first_));
  if (length_ == 2) s.push_back(static_cast<char>(second_));
  return s;
}

bool KeyBuffer::Push(KeyString key) {
  // An empty key is refused too, since Pop returns one for an empty buffer.
  if (key.empty() || keys_.size() >= kCapacity) return false;
  keys_.push_back(key);
  return true;
}

KeyString KeyBuffer::Pop() {
  if (keys_.empty()) return {};
  KeyString key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace ega
