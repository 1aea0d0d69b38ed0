#include "hosts/posix/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ega {
namespace {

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

TEST(Screenshot, ScalingByAreaGivesEveryPixelItsShare) {
  // Left half red, right half blue, scaled from 640x350 to 960x720: the
  // edge falls exactly between output columns 479 and 480.
  std::vector<std::uint32_t> pixels(640 * 350);
  for (int y = 0; y < 350; ++y) {
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = x < 320 ? 0xFF0000 : 0x0000FF;
  }
  const std::vector<std::uint32_t> scaled = ScaleByArea(pixels.data(), 640, 350, 960, 720);
  for (int y : {0, 359, 719}) {
    EXPECT_EQ(scaled[y * 960 + 479], 0xFF0000u) << y;
    EXPECT_EQ(scaled[y * 960 + 480], 0x0000FFu) << y;
  }
  // One white pixel in black, shrunk by two: a quarter grey.
  const std::vector<std::uint32_t> dot = {0xFFFFFF, 0, 0, 0};
  EXPECT_EQ(ScaleByArea(dot.data(), 2, 2, 1, 1), std::vector<std::uint32_t>{0x404040});
  // Enlarged by two: copies.
  EXPECT_EQ(ScaleByArea(dot.data(), 2, 2, 4, 4)[0 * 4 + 1], 0xFFFFFFu);
  EXPECT_EQ(ScaleByArea(dot.data(), 2, 2, 4, 4)[0 * 4 + 2], 0u);
}

class ScreenshotFolder : public ::testing::Test {
 protected:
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
  const auto second = SaveScreenshot(frame, folder, 0);
  ASSERT_TRUE(std::holds_alternative<ScreenshotFiles>(first)) << std::get<std::string>(first);
  ASSERT_TRUE(std::holds_alternative<ScreenshotFiles>(second)) << std::get<std::string>(second);
  const ScreenshotFiles& a = std::get<ScreenshotFiles>(first);
  const ScreenshotFiles& b = std::get<ScreenshotFiles>(second);
  EXPECT_NE(a.picture, b.picture);
  EXPECT_NE(a.scaled, b.scaled);
  for (const std::string& path : {a.picture, a.scaled, b.picture, b.scaled}) EXPECT_TRUE(std::filesystem::exists(path)) << path;
  EXPECT_EQ(std::filesystem::path(b.picture).stem().string().substr(std::filesystem::path(a.picture).stem().string().size()), "-2");
}

TEST_F(ScreenshotFolder, FolderThatCannotBeMadeIsReported) {
  std::filesystem::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "x";
  const auto saved = SaveScreenshot(Frame{}, (dir_ / "plain-file" / "pictures").string(), 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(saved));
  EXPECT_NE(std::get<std::string>(saved).find("plain-file"), std::string::npos) << std::get<std::string>(saved);
}

}  // namespace
}  // namespace ega
