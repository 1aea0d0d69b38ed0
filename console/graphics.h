// The drawing statements of the graphics mode. Each acts on the process's
// console and raises its error through the error trap, before drawing
// anything, when it cannot be carried out:
//
//   error 5  called in the text mode; an attribute outside 0 to 15; a
//            negative radius or aspect; a radius, angle or aspect that is
//            not a number; an angle above 2 pi in size; a command text that
//            does not read
//   error 6  a coordinate outside the 16-bit range -32768 to 32767 (also
//            a pen position a command text would reach); a radius that
//            rounds to 32768 or more
//
// Coordinates may lie anywhere in the 16-bit range; only the pixels on the
// 640x350 screen are drawn. Without an attribute a statement draws in the
// current foreground. Each leaves the last point where the command
// language's pen goes on from.
#pragma once

#include <optional>
#include <string_view>

#include "console/console.h"

namespace ega {

// The line from (x1, y1) to (x2, y2), both ends included. Last point (x2, y2).
void PlotLine(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute = {});

// The outline of the rectangle with opposite corners (x1, y1) and (x2, y2).
// Last point (x2, y2).
void PlotRectangle(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute = {});

// Every pixel with x between x1 and x2 and y between y1 and y2, both bounds
// included, in either order. Last point (x2, y2).
void FillRectangle(int x1, int y1, int x2, int y2, std::optional<Attribute> attribute = {});

// A circle of `radius` pixels (rounded, halves to even) around (cx, cy),
// squashed to 187/256 vertically without an aspect; an aspect up to 1
// squashes it vertically by that ratio, a larger one horizontally by its
// inverse. With a start and/or end angle (radians, counter-clockwise from
// pointing right) only that arc, through angle 0 when the start lies above
// the end; a negative angle counts by its size and also draws a line from
// the centre to that end of the arc. The options belong to this one call.
// Last point (cx, cy).
void PlotCircle(int cx, int cy, double radius, std::optional<Attribute> attribute = {},
                std::optional<double> start_angle = {}, std::optional<double> end_angle = {},
                std::optional<double> aspect = {});

// Fills the region around (x, y) bounded by `border_attribute` with
// `paint_attribute`; a start off the screen fills nothing. Last point (x, y).
void FloodFill(int x, int y, Attribute paint_attribute, Attribute border_attribute);

// Carries out a text of pen commands (pen_commands.h) from the last point.
// Until a C command sets the pen, lines are drawn in the current foreground.
// Last point: the pen's final position.
void PlotCommands(std::string_view commands);

}  // namespace ega
