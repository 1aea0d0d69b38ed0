// How a terminal is told colours. Three depths, chosen from what the
// terminal says of itself: 24-bit colour (SGR 38;2 and 48;2) where COLORTERM
// is truecolor or 24bit, the nearest of xterm's 256 colours where TERM has
// 256 colours, else the nearest of the 16 ANSI colours. The 64 colours are
// exact only in 24-bit colour.
#pragma once

#include <cstdint>
#include <string>

#include "console/types.h"

namespace ega {

enum class ColorDepth { kDirect, k256, k16 };

// From the values of COLORTERM and TERM (null when unset).
ColorDepth ColorDepthFor(const char* colorterm, const char* term);

// A colour as the terminal is sent it: 0x00RRGGBB in 24-bit colour, else
// the palette index. Two colours that encode alike look alike.
using TerminalColor = std::uint32_t;

TerminalColor EncodeColor(Rgb rgb, ColorDepth depth);

// The nearest of xterm's 256 colours among its colour cube and grey ramp
// (16 to 255), whose values, unlike those of the first 16, every terminal
// shares.
int Nearest256(Rgb rgb);
// The nearest of the 16 ANSI colours, taken as the PC's 16 colours.
int Nearest16(Rgb rgb);

// The parameters of SGR that set the foreground or background, such as
// "38;2;255;85;85" or "101", without the CSI and the final m.
void AppendForegroundParameters(TerminalColor color, ColorDepth depth, std::string& out);
void AppendBackgroundParameters(TerminalColor color, ColorDepth depth, std::string& out);

}  // namespace ega
