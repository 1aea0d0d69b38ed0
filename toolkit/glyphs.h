// The code page 437 characters the toolkit draws with, by what they look like.
#pragma once

#include <cstdint>
#include <string>

namespace ega {

inline constexpr std::uint8_t kFullBlock = 219;        // █
inline constexpr std::uint8_t kLowerHalfBlock = 220;   // ▄
inline constexpr std::uint8_t kUpperHalfBlock = 223;   // ▀
inline constexpr std::uint8_t kSingleVertical = 179;   // │

// `count` copies of the character `code`; none for a count below 1.
inline std::string Repeat(std::uint8_t code, int count) {
  return std::string(count > 0 ? static_cast<std::size_t>(count) : 0, static_cast<char>(code));
}

}  // namespace ega
