// The emulated adapter's whole state: one instance per process, reached by
// the statements of console.h. Hosts and tests read it through a const
// reference; only the statements change it.
#pragma once

#include <cstdint>
#include <memory>

#include "console/color.h"
#include "console/error_trap.h"
#include "console/graphics_state.h"
#include "console/host.h"
#include "console/key_string.h"
#include "console/pixel_plane.h"
#include "console/printer_channel.h"
#include "console/text_screen.h"
#include "console/tone_queue.h"

namespace ega {

struct ConsoleOptions {
  // Without an EGA the graphics mode and the palette raise error 5.
  bool ega_present = true;
};

// The colours printing uses. Text mode: foreground 0-31 (16-31 blink) and
// background 0-15. Graphics mode: the foreground attribute; the background
// lives in palette entry 0.
struct CurrentColors {
  Attribute foreground{7};
  Attribute background{0};

  // The text-mode attribute byte: (background AND 7) * 16 + (foreground AND
  // 15), plus 128 for a blinking foreground.
  AttributeByte TextAttribute() const {
    return static_cast<AttributeByte>(((background.value & 7) << 4) | foreground.bits() |
                                      (foreground.value >= 16 ? 0x80 : 0));
  }
};

// The colours each mode starts with.
inline constexpr CurrentColors kTextModeColors{Attribute{7}, Attribute{0}};
inline constexpr CurrentColors kGraphicsModeColors{Attribute{15}, Attribute{0}};

class Console {
 public:
  Console(Host& host, ConsoleOptions options);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Host& host() const { return host_; }
  const ConsoleOptions& options() const { return options_; }

  ScreenMode mode() const { return screen.mode(); }
  int rows() const { return screen.rows(); }
  // The attributes printing writes with, for the current mode.
  PrintColors print_colors() const;

  // Goes up with every change to what the picture shows, so that a host
  // presents a frame only when something changed. The layers that hold the
  // picture count their own changes; this adds them up.
  std::uint64_t revision() const { return palette.revision() + screen.revision() + plane.revision(); }

  // The display mode and rows the program started in; EndProgram returns to them.
  ScreenMode starting_mode = ScreenMode::kText;
  int starting_rows = 25;

  Palette palette;
  CurrentColors colors;
  PixelPlane plane;
  TextScreen screen{plane};
  GraphicsState graphics;
  KeyBuffer keys;
  ToneQueue tones;
  PrinterChannel printer;
  TrapState trap;
  // How many statements are running; only the outermost one is a unit for
  // the error model, so a statement built on others fails and retries whole.
  int statement_depth = 0;

 private:
  Host& host_;
  ConsoleOptions options_;
};

// The process's console. Only valid while a ScopedConsole exists.
Console& CurrentConsole();

// Makes a fresh console bound to `host` for its lifetime: the program's run,
// or one test case.
class ScopedConsole {
 public:
  explicit ScopedConsole(Host& host, ConsoleOptions options = {});
  ~ScopedConsole();
  ScopedConsole(const ScopedConsole&) = delete;
  ScopedConsole& operator=(const ScopedConsole&) = delete;
  Console& console() { return *console_; }

 private:
  std::unique_ptr<Console> console_;
  Console* previous_;
};

// How a program run ended.
struct ProgramResult {
  int status = 0;
  // The console's report of a fatal error ("Illegal function call"), else empty.
  std::string fatal_message;
};

// Runs `program` on a fresh console bound to `host` until it ends, and tells
// the host how it ended.
ProgramResult RunConsoleProgram(Host& host, ConsoleOptions options, void (*program)());

}  // namespace ega
