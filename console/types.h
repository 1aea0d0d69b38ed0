// Small named types for the values that cross the console's boundary, so that
// a signature says which kind of number it takes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <variant>

namespace ega {

// One of the 64 EGA colours, 0 to 63: bits r g b R G B from high to low
// (lower case one third of full intensity, upper case two thirds). Made
// only on purpose, never from a bare number or an attribute by accident:
// ColorNumber{52}. A statement given one outside 0 to 63 raises error 5.
struct ColorNumber {
  int value = 0;

  constexpr ColorNumber() = default;
  constexpr explicit ColorNumber(int number) : value(number) {}
  auto operator<=>(const ColorNumber&) const = default;
};

// What a text cell or a pixel holds: 0 to 15, looked up in the palette only
// when the picture is shown. Made only on purpose, as ColorNumber is:
// Attribute{14}. A text-mode foreground adds 16 to blink (16 to 31); a
// statement given one outside its range raises error 5.
struct Attribute {
  int value = 0;

  constexpr Attribute() = default;
  constexpr explicit Attribute(int number) : value(number) {}
  auto operator<=>(const Attribute&) const = default;

  // The four bits a pixel or a palette look-up keeps of it.
  constexpr std::uint8_t bits() const { return static_cast<std::uint8_t>(value & 15); }
};

// The background of a colour setting: an attribute in the text mode, a
// colour number in the graphics mode, where it goes straight into palette
// entry 0.
using Background = std::variant<Attribute, ColorNumber>;

// How a failed check shows them: ColorNumber{52}, Attribute{14}. There is
// deliberately no operator<<, so that no output of the program can format
// one by accident: the program prints a number's value.
void PrintTo(ColorNumber number, std::ostream* out);
void PrintTo(Attribute attribute, std::ostream* out);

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
