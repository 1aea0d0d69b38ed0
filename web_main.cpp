// The program in a web page: runs it on the page's host, and once it has
// ended and the visitor asks, runs it again on a fresh console. Also what
// the page asks of the program itself, outside its run: the colours in the
// formats of the desktop program's --colors.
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

// The 64 colours in the named format, byte for byte as `egacolors --colors
// FORMAT` writes them; null for a format that does not exist. The text
// stays until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* egacolors_page_colors(const char* format) {
  static std::string exported;
  std::optional<std::string> text = ega::PaletteExport(format, ega::ColorSet::kAllColors);
  if (!text) return nullptr;
  exported = std::move(*text);
  return exported.c_str();
}

int main() {
  for (;;) {
    try {
      ega::WebHost host;
      const ega::ProgramResult result = ega::RunConsoleProgram(host, {}, &ega::RunEgaColors);
      host.Finish(result);
    } catch (const std::bad_alloc&) {
      std::fputs("egacolors: out of memory\n", stderr);
      return 1;
    }
  }
}
