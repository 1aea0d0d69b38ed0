// The program in a web page: runs it on the page's host, and once it has
// ended and the visitor asks, runs it again on a fresh console. Also what
// the page asks of the program itself: the pace of the title for a visitor
// who asks for less motion, and the colours in the formats of the desktop
// program's --colors.
#include <emscripten.h>

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "app/palette_export.h"
#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/web/web_host.h"

// How long the page has each colour of the title's background show: longer
// when its visitor asks for less motion, else 0 for the program's own pace.
// Asked at every step, so that a change of the setting takes effect at once.
EM_JS(double, page_title_step_seconds, (), { return EgaPage.titleStepSeconds(); });

// The 64 colours (or with `default_palette`, the 16 of the default palette)
// in the named format, byte for byte as `egacolors --colors FORMAT` writes
// them; null for a format that does not exist. The text stays until the
// next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* egacolors_page_colors(const char* format, int default_palette) {
  static std::string exported;
  const ega::ColorSet set = default_palette != 0 ? ega::ColorSet::kDefaultPalette : ega::ColorSet::kAllColors;
  std::optional<std::string> text = ega::PaletteExport(format, set);
  if (!text) return nullptr;
  exported = std::move(*text);
  return exported.c_str();
}

namespace {

void RunOnThePage() { ega::RunEgaColors({.title_step_seconds = &page_title_step_seconds}); }

}  // namespace

int main() {
  for (;;) {
    try {
      ega::WebHost host;
      const ega::ProgramResult result = ega::RunConsoleProgram(host, {}, &RunOnThePage);
      host.Finish(result);
    } catch (const std::bad_alloc&) {
      std::fputs("egacolors: out of memory\n", stderr);
      return 1;
    }
  }
}
