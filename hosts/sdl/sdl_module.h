// The window's host as a module of its own (egacolors_sdl.so), which the
// program loads only to open a window or to sound the terminal's speaker:
// SDL brings some fifty libraries of the window system and the sound system
// with it, which a headless run, a colour export, --help and --version need
// not load at all. The module's one entry point gives the host and the
// speaker behind the interfaces the program already knows, CommonHost and
// Speaker; nothing of SDL crosses it. The module takes the code it shares
// with the program (the common host, the console) from the program itself,
// so that there is one console and one set of end signals in the process.
#pragma once

#include <memory>

#include "console/expected.h"
#include "hosts/common_host.h"
#include "hosts/display_geometry.h"
#include "hosts/speaker.h"

namespace ega {

// The file the module is built as, beside the program in a build tree.
inline constexpr const char* kSdlModuleFile = "egacolors_sdl.so";
// The name of its entry point, a function of C linkage that takes nothing
// and returns a const SdlModule*.
inline constexpr const char* kSdlModuleEntry = "egacolors_sdl_module";
// Raised whenever SdlModule changes, so that a program never calls a module
// of another build through the wrong table.
inline constexpr int kSdlModuleInterface = 1;

// How the window opens, and whether its speaker sounds.
struct WindowRequest {
  WindowSize size;          // 0 x 0: the default size, fitted to the display
  bool fullscreen = false;  // fullscreen from the start
  bool mute = false;        // the speaker stays silent; tones take their time all the same
};

struct SdlModule {
  int interface = kSdlModuleInterface;
  // Opens the window and its speaker; a failure when there is no display to
  // open it on.
  Expected<std::unique_ptr<CommonHost>> (*open_window)(HostSettings settings, const WindowRequest& window);
  // The speaker on the sound device alone, for a host without a window.
  std::unique_ptr<Speaker> (*open_speaker)();
};

}  // namespace ega

extern "C" const ega::SdlModule* egacolors_sdl_module();
