/*
 * Saves a frame as two PNG files under a common time-stamped name, one through the snapshot writer
 * and one scaled by area. PicturesFolder finds a folder from the user's settings file or else the
 * environment; SaveScreenshot makes the folder given to it, picks free names and writes both
 * pictures. The scaling runs in two passes, columns and then rows, with weights that AreaSpans
 * works out for each direction.
 */
#include "hosts/posix/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "hosts/packed_pixels.h"
#include "hosts/posix/snapshot.h"
#include "hosts/script/quoted.h"

namespace ega {
namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The first kUserDirsReadBytes of a settings file, or nothing when it cannot
// be read or is not a regular file: a FIFO would hold the window until
// someone wrote to it, and a device might never end.
std::string ReadSettingsFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    text.resize(kUserDirsReadBytes);
    std::size_t length = 0;
    while (length < text.size()) {
      const ssize_t got = read(fd, text.data() + length, text.size() - length);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      length += static_cast<std::size_t>(got);
    }
    text.resize(length);
  }
  close(fd);
  return text;
}

std::string EnvOr(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string(value) : std::move(fallback);
}

// The weights with which input samples 0..size-1 make up output sample
// `index` of `new_size`: the lengths of their overlap with its span.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// Each output sample covers size / new_size input samples, and its weights add up to 1, so an even
// colour keeps its value. From 3 samples to 2 the scale is 1.5: output 0 covers 0 to 1.5 with
// weights 2/3 and 1/3, and output 1 starts in sample 1 with 1/3 and 2/3.
std::vector<Span> AreaSpans(int size, int new_size) {
  std::vector<Span> spans(new_size);
  const double scale = static_cast<double>(size) / new_size;
  for (int i = 0; i < new_size; ++i) {
    const double start = i * scale;
    const double end = (i + 1) * scale;
    Span& span = spans[i];
    span.first = static_cast<int>(std::floor(start));
    // The bound on size keeps an end that rounding put past the last sample from adding one that
    // does not exist.
    for (int j = span.first; j < size && j < end; ++j) {
      const double overlap = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
      span.weights.push_back(overlap / scale);
    }
  }
  return spans;
}

// A pixel's three channels; scaling treats them alike, whatever their order.
constexpr int kRgbBytes = kRgb888.bytes_per_pixel;
using Channels = std::array<double, kRgbBytes>;

Channels Unpack(const std::uint8_t* pixel) {
  Channels c;
  for (int i = 0; i < kRgbBytes; ++i) c[i] = pixel[i];
  return c;
}

void Pack(const Channels& c, std::uint8_t* pixel) {
  // Rounds to the nearest value rather than cutting, so that 254.9999 from inexact weights gives
  // 255 and not 254.
  for (int i = 0; i < kRgbBytes; ++i) pixel[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0, 255.0)));
}

std::string TimeStamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

// Goes through the settings line by line and keeps the last usable entry. An entry needs double
// quotes and either $HOME or a slash at its start; a relative path is passed over, leaving an
// earlier entry in force. With home /home/u, "$HOME/Shots" gives /home/u/Shots.
std::optional<std::string> PicturesDirFromUserDirs(std::string_view text, std::string_view home) {
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
  std::optional<std::string> found;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = TrimBlanks(text.substr(0, end));
    // The last line may lack a newline; removing one more character would then run past the end of
    // the text.
    text.remove_prefix(end == text.size() ? end : end + 1);
    if (line.substr(0, kKey.size()) != kKey) continue;
    std::string_view value = line.substr(kKey.size());
    // A lone quote would pass as both the first and the last character, so two characters are
    // required.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
    value = value.substr(1, value.size() - 2);
    if (value.substr(0, 5) == "$HOME") {
      found = std::string(home) + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      found = std::string(value);
    }
  }
  return found;
}

std::string PicturesFolder() {
  const std::string home = EnvOr("HOME", ".");
  const std::string config = EnvOr("XDG_CONFIG_HOME", home + "/.config");
  if (std::optional<std::string> dir = PicturesDirFromUserDirs(ReadSettingsFile(config + "/user-dirs.dirs"), home)) {
    return *dir;
  }
  return EnvOr("XDG_PICTURES_DIR", home + "/Pictures");
}

// An input pixel's share is its column weight times its row weight, so two passes give the same
// average as one over the whole rectangle, with fewer sums. The values between them stay
// fractional and are rounded only once, in Pack. The input must hold width * height pixels with no
// gaps between rows.
std::vector<std::uint8_t> ScaleByArea(const std::uint8_t* rgb, int width, int height, int new_width, int new_height) {
  const std::vector<Span> columns = AreaSpans(width, new_width);
  const std::vector<Span> rows = AreaSpans(height, new_height);
  // Across first, into a picture of new_width x height.
  std::vector<Channels> across(static_cast<std::size_t>(new_width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < new_width; ++x) {
      Channels sum{};
      const Span& span = columns[x];
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const Channels c = Unpack(rgb + (static_cast<std::size_t>(y) * width + span.first + k) * kRgbBytes);
        for (int i = 0; i < kRgbBytes; ++i) sum[i] += c[i] * span.weights[k];
      }
      across[static_cast<std::size_t>(y) * new_width + x] = sum;
    }
  }
  std::vector<std::uint8_t> scaled(static_cast<std::size_t>(new_width) * new_height * kRgbBytes);
  for (int y = 0; y < new_height; ++y) {
    const Span& span = rows[y];
    for (int x = 0; x < new_width; ++x) {
      Channels sum{};
      for (std::size_t k = 0; k < span.weights.size(); ++k) {
        const Channels& c = across[(span.first + k) * new_width + x];
        for (int i = 0; i < kRgbBytes; ++i) sum[i] += c[i] * span.weights[k];
      }
      Pack(sum, scaled.data() + (static_cast<std::size_t>(y) * new_width + x) * kRgbBytes);
    }
  }
  return scaled;
}

Expected<ScreenshotFiles> SaveScreenshot(const Frame& frame, const std::string& folder, std::time_t when) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return Failure{"cannot make " + Shown(folder) + ": " + error.message()};
  const std::string stem = folder + "/egacolors-" + TimeStamp(when);
  ScreenshotFiles files;
  // Both names must be free, so that the pair shares one suffix: a second shot within the same
  // second gets -2 in both names.
  for (int n = 1;; ++n) {
    const std::string suffix = n == 1 ? "" : "-" + std::to_string(n);
    files = {stem + suffix + ".png", stem + suffix + "-4x3.png"};
    // On an error exists returns false, so a folder that cannot be searched ends the loop instead
    // of keeping it running, and the write below is tried.
    if (!std::filesystem::exists(files.picture, error) && !std::filesystem::exists(files.scaled, error)) break;
  }
  if (Expected<void> written = WritePngSnapshot(frame, files.picture); !written) return written.failure();
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kPixelWidth) * kPixelHeight * kRgbBytes);
  PackFrame(frame, kRgb888, pixels.data());
  const std::vector<std::uint8_t> scaled =
      ScaleByArea(pixels.data(), kPixelWidth, kPixelHeight, kScaledShotWidth, kScaledShotHeight);
  if (Expected<void> written = WriteRgbPng(scaled.data(), kScaledShotWidth, kScaledShotHeight, files.scaled);
      !written) {
    return written.failure();
  }
  return files;
}

}  // namespace ega
