// A small program in the window host for the end-to-end tests: a known
// picture, every key it receives written to standard output, and a few keys
// that act (p: a palette change, b: the error beep, s: two queued tones,
// r: an X request the server refuses, sent once the window is dismissed,
// q: the end of the program). Usage: egacolors_window_probe [SCRIPT]
#include <cstdio>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/console_state.h"
#include "hosts/posix/end_signals.h"
#include "hosts/posix/posix_settings.h"
#include "hosts/script/script.h"
#include "hosts/posix/script_file.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/posix/write_signals.h"

// After the program's headers, which Xlib's macros (None, Bool) would break.
#include <X11/Xlib.h>

namespace {

// Whether r was pressed.
bool refused_request_asked = false;

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string Describe(const ega::KeyString& key) {
  if (key.extended()) return "key 0 " + std::to_string(key.scan());
  return "key " + std::to_string(key.code());
}

// The attributes of the five colour blocks on rows 3 to 7, 16 columns each.
constexpr int kBlockAttributes[] = {2, 4, 6, 14, 15};

void DrawPicture() {
  // A blue screen, so that the black letterbox bars stand out.
  ega::SetColors(ega::Attribute{7}, ega::Attribute{1});
  ega::ClearScreen();
  for (int row = 3; row <= 7; ++row) {
    ega::Locate(row, 1);
    for (int attribute : kBlockAttributes) {
      ega::SetColors(ega::Attribute{attribute}, ega::Attribute{1});
      ega::PrintText(std::string(16, '\xDB'), ega::Ending::kNone);
    }
  }
  // Text, to look at how sharp the glyphs come out.
  ega::SetColors(ega::Attribute{15}, ega::Attribute{1});
  ega::Locate(10, 5);
  ega::PrintText("The quick brown fox jumps over the lazy dog. 0123456789 \xC9\xCD\xBB \x02 \x18\x19\x1A\x1B");
  // Row 12, columns 1 to 16: a blinking yellow block.
  ega::SetColors(ega::Attribute{16 + 14}, ega::Attribute{1});
  ega::Locate(12, 1);
  ega::PrintText(std::string(16, '\xDB'), ega::Ending::kNone);
  // The line editor's cursor, over scan lines 10 and 11 of row 20, column 40.
  ega::SetColors(ega::Attribute{7}, ega::Attribute{1});
  ega::Locate(20, 40, 1, 10, 11);
}

ega::KeyString WaitForKey() {
  ega::KeyString key;
  while ((key = ega::PollKey()).empty()) {
  }
  return key;
}

void Program() {
  DrawPicture();
  Say("ready");
  for (;;) {
    const ega::KeyString key = WaitForKey();
    Say(Describe(key));
    if (key == ega::KeyString::Char('p')) {
      ega::SetPaletteEntry(ega::Attribute{2}, ega::ColorNumber{36});
      Say("palette");
    } else if (key == ega::KeyString::Char('b')) {
      ega::Sound(50, 2);
      Say("beep");
    } else if (key == ega::KeyString::Char('s')) {
      ega::Sound(1000, 4);
      ega::Sound(1500, 4);
      Say("tones");
    } else if (key == ega::KeyString::Char('r')) {
      refused_request_asked = true;
    } else if (key == ega::KeyString::Char('q')) {
      ega::EndProgram();
    }
  }
}

// Asks for a message to a window that was never made, on a connection of
// the probe's own, as SDL sends its wake-up message on a second connection:
// the request waits in the connection's buffer until the connection
// closes, once the window has gone, and the server's refusal is read then.
// Were it flushed now, a slow run could read the refusal while the window
// is still open, where an X error rightly ends the program.
Display* SendRefusedXRequest() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return nullptr;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.format = 8;
  message.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  // An identifier of this connection's own that names nothing yet.
  message.xclient.window = XAllocID(display);
  XSendEvent(display, message.xclient.window, False, NoEventMask, &message);
  return display;
}

}  // namespace

int main(int argc, char** argv) {
  ega::CatchEndSignals();
  ega::IgnoreBrokenPipeSignal();
  ega::HostSettings settings = ega::PosixHostSettings();
  if (argc > 1) {
    ega::Expected<std::unique_ptr<ega::ScriptFile>> script = ega::ScriptFile::Open(argv[1]);
    if (!script) {
      std::fprintf(stderr, "%s\n", script.message().c_str());
      return 2;
    }
    settings.script = std::move(*script);
  }
  ega::Expected<std::unique_ptr<ega::SdlHost>> opened = ega::SdlHost::Open(std::move(settings), {});
  if (!opened) {
    std::fprintf(stderr, "%s\n", opened.message().c_str());
    return 2;
  }
  std::unique_ptr<ega::SdlHost> host = std::move(*opened);
  const ega::ProgramResult result = ega::RunConsoleProgram(*host, {}, &Program);
  Say("ended " + std::to_string(result.status));
  const int status = host->Finish(result);
  Display* refused = refused_request_asked ? SendRefusedXRequest() : nullptr;
  if (refused_request_asked) Say(refused != nullptr ? "refused request sent" : "no X server to send to");
  host.reset();
  if (refused != nullptr) XCloseDisplay(refused);
  return status;
}
