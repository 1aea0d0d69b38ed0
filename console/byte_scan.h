// Searches along a row of attribute bytes for the first or last byte of one
// value, eight bytes at a time: the flood fill's inner loop.
#pragma once

#include <cstdint>
#include <cstring>

namespace ega {

// The first index in first..last (both included) whose byte is `value`, or
// last + 1 when there is none.
inline int FindByte(const std::uint8_t* row, int first, int last, std::uint8_t value) {
  if (first > last) return last + 1;
  const void* hit = std::memchr(row + first, value, static_cast<std::size_t>(last - first + 1));
  return hit == nullptr ? last + 1 : static_cast<int>(static_cast<const std::uint8_t*>(hit) - row);
}

// The last index in first..last (both included) whose byte is `value`, or
// first - 1 when there is none.
inline int FindByteBackward(const std::uint8_t* row, int first, int last, std::uint8_t value) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const std::uint64_t pattern = kOnes * value;
  int end = last + 1;  // bytes from `end` on have been searched
  while (end - first >= 8) {
    std::uint64_t word;
    std::memcpy(&word, row + end - 8, sizeof word);
    const std::uint64_t difference = word ^ pattern;
    // Nonzero exactly when some byte of `difference` is zero.
    if (((difference - kOnes) & ~difference & kHighBits) != 0) break;
    end -= 8;
  }
  for (int x = end - 1; x >= first; --x) {
    if (row[x] == value) return x;
  }
  return first - 1;
}

}  // namespace ega
