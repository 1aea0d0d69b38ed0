// The window's screenshot key: the picture is written to the user's
// pictures folder twice, as the headless snapshot writes it (640x350,
// indexed colour, with the chunk that gives its pixels the 4:3 monitor's
// shape) and scaled to that 4:3 shape for viewers that ignore the chunk.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/expected.h"
#include "console/frame.h"
#include "hosts/display_geometry.h"

namespace ega {

// The 4:3 shape the scaled screenshot has, as the window shows it by default.
inline constexpr int kScaledShotWidth = kDefaultWindowWidth;
inline constexpr int kScaledShotHeight = kDefaultWindowHeight;

// The user's pictures folder: XDG_PICTURES_DIR as the user's user-dirs.dirs
// or the environment sets it, else ~/Pictures. Of user-dirs.dirs only a
// regular file is read, and only its first kUserDirsReadBytes.
std::string PicturesFolder();
inline constexpr std::size_t kUserDirsReadBytes = 64 * 1024;

// XDG_PICTURES_DIR as the text of a user-dirs.dirs file sets it, with
// $HOME expanded to `home`; nothing when the file does not set it.
std::optional<std::string> PicturesDirFromUserDirs(std::string_view text, std::string_view home);

struct ScreenshotFiles {
  std::string picture;  // the 640x350 snapshot
  std::string scaled;   // the 4:3 copy
};

// Writes both files into `folder` (made if missing), named after the local
// time `when` and never over an existing file. Returns their paths, or an
// error message.
Expected<ScreenshotFiles> SaveScreenshot(const Frame& frame, const std::string& folder, std::time_t when);

// A picture of kRgb888 pixels scaled to `new_width` x `new_height`: each
// output pixel the average of the area of the input it covers, so that the
// uneven scale of 640x350 to 4:3 gives every input pixel its exact share.
std::vector<std::uint8_t> ScaleByArea(const std::uint8_t* rgb, int width, int height, int new_width,
                                      int new_height);

}  // namespace ega
