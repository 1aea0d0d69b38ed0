// The program in a web page: runs it on the page's host, and once it has
// ended and the visitor asks, runs it again on a fresh console.
#include <cstdio>
#include <new>

#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/web/web_host.h"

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
