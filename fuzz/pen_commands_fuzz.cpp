// Fuzzes the pen language: any text, read and carried out both on a guarded
// canvas and through the statement on a console. Checks that nothing is
// written outside the screen, that a refused text changes nothing, and that
// the statement draws what the commands draw.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/console_state.h"
#include "console/errors.h"
#include "console/graphics.h"
#include "console/pen_commands.h"
#include "fuzz/fuzz_support.h"

using namespace ega;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  fuzz::NullHost host;
  ScopedConsole scoped(host);
  Console& console = scoped.console();
  SetScreenMode(9);

  fuzz::GuardedCanvas guarded(kPixelWidth, kPixelHeight);
  Canvas canvas = guarded.canvas();
  GraphicsState pen;

  // Each line is one call, so that a B prefix can wait across calls.
  std::size_t begin = 0;
  while (begin <= input.size()) {
    const std::size_t end = std::min(input.find('\n', begin), input.size());
    const std::string_view text = input.substr(begin, end - begin);
    begin = end + 1;

    bool refused = false;
    try {
      PlotCommands(text);
    } catch (const FatalConsoleError&) {
      refused = true;
    }

    const auto commands = ParsePenCommands(text);
    const bool runs = commands && PenStaysInRange(*commands, pen.last_point);
    if (runs == refused) fuzz::Fail("the statement and the commands disagree on refusing the text");
    if (runs) RunPenCommands(*commands, pen, console.colors.foreground, canvas);

    guarded.CheckGuards();
    if (!guarded.Matches(console.plane)) fuzz::Fail("the statement drew other pixels than its commands");
    if (!(pen.last_point == console.graphics.last_point) || pen.pen != console.graphics.pen ||
        pen.no_draw_prefix != console.graphics.no_draw_prefix) {
      fuzz::Fail("the statement left another pen than its commands");
    }
  }
  return 0;
}
