/*
 * Derives both blink phases from the clock value alone, with no timer state, so equal times give
 * equal phases. BlinkWatch joins these phases to a scan of the console that it caches by revision.
 */
#include "console/blink.h"

#include <algorithm>
#include <cmath>

#include "console/console_state.h"

namespace ega {
namespace {

// Whether a wave of `hz` is in its first half at `seconds`.
bool FirstHalf(double seconds, double hz) { return std::fmod(seconds * hz, 1.0) < 0.5; }

// The next half-period boundary of a wave of `hz` after `seconds`.
double NextHalfBoundary(double seconds, double hz) { return (std::floor(seconds * hz * 2.0) + 1.0) / (hz * 2.0); }

constexpr std::uint8_t kBlinkBit = 0x80;

// Stops at the first blinking cell; a page with none costs a full scan.
bool HasBlinkingCell(const Console& console) {
  for (int row = 1; row <= console.rows(); ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (console.screen.cell(row, column).attribute & kBlinkBit) return true;
    }
  }
  return false;
}

}  // namespace

BlinkPhases BlinkPhasesAt(double now_seconds) {
  return {FirstHalf(now_seconds, kTextBlinkHz), FirstHalf(now_seconds, kCursorBlinkHz)};
}

double NextBlinkFlipSeconds(double now_seconds) {
  // At 0.3 s the text wave flips next at 2/3.75 = 0.533 s and the cursor at 3/7.5 = 0.4 s, so 0.4
  // is returned.
  return std::min(NextHalfBoundary(now_seconds, kTextBlinkHz), NextHalfBoundary(now_seconds, kCursorBlinkHz));
}

BlinkingParts WhatBlinks(const Console& console) {
  if (console.mode() != ScreenMode::kText) return {};
  return {HasBlinkingCell(console), console.screen.cursor_visible()};
}

BlinkingParts BlinkWatch::parts(const Console& console) {
  // scanned_ forces the first scan even if the console's revision equals the initial 0. Only
  // revisions are compared, so a watch must stay with one console.
  if (!scanned_ || console.revision() != revision_) {
    parts_ = WhatBlinks(console);
    revision_ = console.revision();
    scanned_ = true;
  }
  return parts_;
}

BlinkPhases BlinkWatch::RelevantPhases(const Console& console, double now_seconds) {
  const BlinkingParts blinking = parts(console);
  if (!blinking.any()) return {};
  BlinkPhases phases = BlinkPhasesAt(now_seconds);
  if (!blinking.cells) phases.text_visible = true;
  if (!blinking.cursor) phases.cursor_shown = true;
  return phases;
}

}  // namespace ega
