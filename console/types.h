// Small named types for the values that cross the console's boundary, so that
// a signature says which kind of number it takes.
#pragma once

#include <cstdint>
#include <string>

namespace ega {

// One of the 64 EGA colours, 0 to 63: bits r g b R G B from high to low
// (lower case one third of full intensity, upper case two thirds).
using ColorNumber = int;

// What a text cell or a pixel holds: 0 to 15, looked up in the palette only
// when the picture is shown.
using Attribute = int;

// A text-mode cell's colours: bits 0-3 foreground attribute, bits 4-6
// background attribute, bit 7 blink.
using AttributeByte = std::uint8_t;

// Text is bytes of code page 437, never UTF-8, everywhere inside the program.
using Cp437String = std::string;

// The adapter's two display modes.
enum class ScreenMode : int { kText = 0, kGraphics = 9 };

inline constexpr int kColumns = 80;
inline constexpr int kPixelWidth = 640;
inline constexpr int kPixelHeight = 350;
inline constexpr int kColorCount = 64;
inline constexpr int kAttributeCount = 16;

// The PC's timer: durations of tones are given in its ticks.
inline constexpr double kTicksPerSecond = 18.2;

// An 8-bit RGB triple.
struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A request to the speaker: a square wave of frequency_hz for ticks / 18.2 s.
struct Tone {
  int frequency_hz = 0;
  double ticks = 0.0;
  bool operator==(const Tone&) const = default;
  double DurationSeconds() const { return ticks / kTicksPerSecond; }
};

}  // namespace ega
