// The entry point of the window's module (sdl_module.h).
#include "hosts/sdl/sdl_module.h"

#include <string>
#include <utility>

#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/standalone_speaker.h"

namespace ega {
namespace {

// Repackages the request as WindowSettings and hands the host on as a CommonHost, so the caller
// needs no SDL type. A failure to open is passed on unchanged.
Expected<std::unique_ptr<CommonHost>> OpenWindow(HostSettings settings, const WindowRequest& request) {
  const WindowSettings window{.size = request.size, .fullscreen = request.fullscreen, .mute = request.mute};
  Expected<std::unique_ptr<SdlHost>> host = SdlHost::Open(std::move(settings), window);
  if (!host) return host.failure();
  return std::unique_ptr<CommonHost>(std::move(*host));
}

std::unique_ptr<Speaker> OpenSpeaker() { return std::make_unique<StandaloneSpeaker>(); }

// A constant with static storage, so the pointer the entry point returns stays valid while the
// module is loaded.
constexpr SdlModule kModule{.interface = kSdlModuleInterface, .open_window = &OpenWindow, .open_speaker = &OpenSpeaker};

}  // namespace
}  // namespace ega

extern "C" const ega::SdlModule* egacolors_sdl_module() { return &ega::kModule; }
