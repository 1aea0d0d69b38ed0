/*
 * Checks how the pictures folder is found, how a picture is scaled, and how screenshots are
 * written to disk. The folder is tested twice: first the parsing alone, on text and a given home,
 * then the whole lookup, with the process's environment pointed at a temporary directory and the
 * call run on a second thread so that it can be timed. The scaling tests build packed RGB pictures
 * in memory and compare single pixels. The saving tests share a fixture that gives each test a
 * folder path with nothing at it yet and removes what was made there.
 */
#include "hosts/posix/screenshot.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "tests/temp_files.h"

namespace ega {
namespace {

// The home directory is passed in, so these cases do not depend on the environment. `nullopt`
// means the text names no usable folder; the choice of a fallback is left to the caller.
TEST(Screenshot, PicturesFolderFromTheUsersDirectoriesFile) {
  struct Case {
    const char* name;
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"under home", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"absolute", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"commented out", "# XDG_PICTURES_DIR=\"$HOME/Old\"\n", std::nullopt},
      {"relative paths are not allowed", "XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
      {"not set", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
      {"empty file", "", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesDirFromUserDirs(c.text, "/home/u"), c.expected) << c.name;
}

// Sets the environment variables a pictures folder is looked up in for the
// test's lifetime, and puts back what they were.
class ScopedFolderEnvironment {
 public:
  // The old values are copied into strings before anything is set, because `setenv` may invalidate
  // the pointer that `getenv` returned. An unset variable is kept as `nullopt`, apart from one set
  // to an empty string.
  ScopedFolderEnvironment(const std::string& home, const std::string& config_home) {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);
    // Removed rather than set, so that a value from the environment the tests were started in
    // cannot take part in the lookup.
    unsetenv("XDG_PICTURES_DIR");
  }
  // A variable that was unset before is unset again, not left behind as an empty string.
  ~ScopedFolderEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  // A copy would put the old values back a second time, possibly while the original is still in
  // use.
  ScopedFolderEnvironment(const ScopedFolderEnvironment&) = delete;
  ScopedFolderEnvironment& operator=(const ScopedFolderEnvironment&) = delete;

 private:
  // Every variable the constructor changes must be listed here, since only these are saved and put
  // back.
  static constexpr const char* kNames[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// PicturesFolder run apart, with `unblock` called if it has not returned
// within a few seconds (so that a hang fails the test rather than stopping
// it); nothing then.
std::optional<std::string> PicturesFolderWithin(const std::function<void()>& unblock) {
  // `launch::async` forces a thread of its own; a deferred call would never become ready in
  // `wait_for`. The thread reads the environment, so the caller must not change it until this
  // function has returned.
  std::future<std::string> folder = std::async(std::launch::async, &PicturesFolder);
  if (folder.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return folder.get();
  unblock();
  // The future's destructor would wait for the thread too, so `unblock` must really let the call
  // return. Waiting here also ensures that the lookup is over before the caller goes on to the
  // next case.
  folder.wait();
  return std::nullopt;
}

// Only a regular file is read as the user's folder settings, and only its
// first 64 KiB: a FIFO there must not hold the window until someone writes
// to it, nor an endless file fill its memory.
TEST(Screenshot, PicturesFolderReadsOnlyTheStartOfARegularSettingsFile) {
  const testing::TempDir dir;
  const std::string settings = (dir / "user-dirs.dirs").string();
  const std::string kLine = "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const std::string fallback = dir.path().string() + "/Pictures";
  const std::string found = dir.path().string() + "/Bilder";
  // Declared after `dir`, so it is destroyed first: the variables are back to their old values
  // before the directory goes.
  const ScopedFolderEnvironment environment(dir.path().string(), dir.path().string());
  // Opening a FIFO for writing releases a reader stuck in its `open`; the line and the close that
  // follows let its read finish as well.
  const auto unblock_fifo = [&] { std::ofstream(settings) << kLine; };

  struct Case {
    const char* name;
    std::function<void()> make;
    std::string expected;
  };
  const Case cases[] = {
      {"a regular file", [&] { testing::WriteFile(settings, kLine); }, found},
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(settings.c_str(), 0600), 0) << std::strerror(errno); }, fallback},
      {"a large file with the line at its start",
       [&] {
         testing::WriteFile(settings, kLine);
         // Grows the file to 64 MiB (64 << 20 = 67,108,864 bytes), the added part reading as zero
         // bytes. The setting at the start must still be found.
         std::filesystem::resize_file(settings, std::uintmax_t{64} << 20);
       },
       found},
      {"the line past the first 64 KiB",
       [&] { testing::WriteFile(settings, std::string(kUserDirsReadBytes, '#') + "\n" + kLine); }, fallback},
  };
  for (const Case& c : cases) {
    // `mkfifo` fails if the name exists, and writing to a FIFO left by the case before would block
    // for want of a reader.
    std::filesystem::remove(settings);
    c.make();
    EXPECT_EQ(PicturesFolderWithin(unblock_fifo), c.expected) << c.name;
  }
}

// A picture of kRgb888 pixels, all of `color`, and one pixel of it.
std::vector<std::uint8_t> RgbPicture(int width, int height, Rgb color = {}) {
  std::vector<std::uint8_t> picture;
  for (int i = 0; i < width * height; ++i) picture.insert(picture.end(), {color.red, color.green, color.blue});
  return picture;
}

// Rows are packed without padding, three bytes a pixel: in a picture 960 wide, pixel (479, 359)
// starts at byte (359 * 960 + 479) * 3 = 1,035,357. Nothing checks the range, so `x` and `y` must
// lie inside the picture.
Rgb PixelAt(const std::vector<std::uint8_t>& picture, int width, int x, int y) {
  const std::uint8_t* pixel = picture.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  return {pixel[0], pixel[1], pixel[2]};
}

void SetPixel(std::vector<std::uint8_t>& picture, int width, int x, int y, Rgb color) {
  std::uint8_t* pixel = picture.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  pixel[0] = color.red;
  pixel[1] = color.green;
  pixel[2] = color.blue;
}

TEST(Screenshot, ScalingByAreaGivesEveryPixelItsShare) {
  // Left half red, right half blue, scaled from 640x350 to 960x720: the
  // edge falls exactly between output columns 479 and 480.
  constexpr Rgb kRed{255, 0, 0};
  constexpr Rgb kBlue{0, 0, 255};
  std::vector<std::uint8_t> pixels = RgbPicture(640, 350, kBlue);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 320; ++x) SetPixel(pixels, 640, x, y, kRed);
  }
  const std::vector<std::uint8_t> scaled = ScaleByArea(pixels.data(), 640, 350, 960, 720);
  ASSERT_EQ(scaled.size(), 960u * 720u * 3u);
  // The top row, the last row of the upper half and the bottom row. Output column 480 starts at
  // source column 480 * 640 / 960 = 320, the first blue one, so neither neighbour of the edge may
  // hold a mixture.
  for (int y : {0, 359, 719}) {
    EXPECT_EQ(PixelAt(scaled, 960, 479, y), kRed) << y;
    EXPECT_EQ(PixelAt(scaled, 960, 480, y), kBlue) << y;
  }
  // One white pixel in black, shrunk by two: a quarter grey.
  std::vector<std::uint8_t> dot = RgbPicture(2, 2);
  SetPixel(dot, 2, 0, 0, Rgb{255, 255, 255});
  // The average is 255 / 4 = 63.75, so 64 also shows that the result is rounded and not cut off.
  EXPECT_EQ(ScaleByArea(dot.data(), 2, 2, 1, 1), RgbPicture(1, 1, Rgb{64, 64, 64}));
  // Enlarged by two: copies.
  const std::vector<std::uint8_t> enlarged = ScaleByArea(dot.data(), 2, 2, 4, 4);
  // Output columns 0 and 1 lie wholly within source column 0, and columns 2 and 3 within column 1,
  // so the edge stays sharp with no blended pixel.
  EXPECT_EQ(PixelAt(enlarged, 4, 1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(PixelAt(enlarged, 4, 2, 0), Rgb{});
}

class ScreenshotFolder : public ::testing::Test {
 protected:
  // The test's name in the path keeps the tests of this class apart. Leftovers of a run that was
  // cut short are removed, but the folder is not created: one test needs it missing, the other
  // makes it itself.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("egacolors-screenshot-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(ScreenshotFolder, SecondShotInTheSameSecondGetsNamesOfItsOwn) {
  Frame frame;
  const std::string folder = (dir_ / "made" / "on demand").string();
  const auto first = SaveScreenshot(frame, folder, 0);
  // The same folder and the same last argument as the first call, so the names would collide if
  // nothing told them apart.
  const auto second = SaveScreenshot(frame, folder, 0);
  ASSERT_TRUE(first) << first.message();
  ASSERT_TRUE(second) << second.message();
  const ScreenshotFiles& a = *first;
  const ScreenshotFiles& b = *second;
  EXPECT_NE(a.picture, b.picture);
  EXPECT_NE(a.scaled, b.scaled);
  for (const std::string& path : {a.picture, a.scaled, b.picture, b.scaled}) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  // Cuts the first picture's stem off the front of the second's: if the first were `shot`, the
  // second would have to be `shot-2`.
  EXPECT_EQ(std::filesystem::path(b.picture).stem().string().substr(std::filesystem::path(a.picture).stem().string().size()), "-2");
}

TEST_F(ScreenshotFolder, FolderThatCannotBeMadeIsReported) {
  std::filesystem::create_directories(dir_);
  // The temporary stream closes at the end of the statement, so the file is in place before the
  // save. A directory cannot be made beneath a regular file, whatever the user's permissions, so
  // this failure does not depend on who runs the test.
  std::ofstream(dir_ / "plain-file") << "x";
  const auto saved = SaveScreenshot(Frame{}, (dir_ / "plain-file" / "pictures").string(), 0);
  ASSERT_FALSE(saved);
  // Looks only for the path in the message, leaving its wording free.
  EXPECT_NE(saved.message().find("plain-file"), std::string::npos) << saved.message();
}

}  // namespace
}  // namespace ega
