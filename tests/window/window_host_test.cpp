// The program in a real window: Xvfb as the display, keys typed with
// xdotool, the X screen read back at known points of the picture.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "hosts/poll_pacing.h"
#include "hosts/display_geometry.h"
#include "tests/window/x_test_support.h"

namespace ega::testing {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kGreen{0, 170, 0};
constexpr Rgb kRed{170, 0, 0};
constexpr Rgb kBrown{170, 85, 0};
constexpr Rgb kYellow{255, 255, 85};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBrightRed{255, 0, 0};

std::string PrintRgb(const Rgb& c) {
  return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ")";
}

// A point of the 640x350 picture and the colour it must show there.
struct PictureCheck {
  const char* what;
  int x;
  int y;
  Rgb color;
};

// The probe's picture: a blue screen, five blocks of 16 columns on rows 3
// to 7 (pixel rows 28 to 97) in attributes 2, 4, 6, 14 and 15.
const std::vector<PictureCheck> kProbePicture = {
    {"background, top left", 4, 4, kBlue},     {"background, bottom right", 636, 345, kBlue},
    {"block of attribute 2", 64, 63, kGreen},  {"block of attribute 4", 192, 63, kRed},
    {"block of attribute 6", 320, 63, kBrown}, {"block of attribute 14", 448, 63, kYellow},
    {"block of attribute 15", 576, 63, kWhite},
};

// The title screen's white border, five pixels wide, whatever colour the
// background is cycling through.
const std::vector<PictureCheck> kTitleBorder = {
    {"border, top left", 2, 2, kWhite},
    {"border, bottom right", 637, 347, kWhite},
};

constexpr Rgb kGold{255, 170, 0};
constexpr Rgb kOrange{255, 85, 0};
constexpr Rgb kDarkBlue{0, 0, 85};
constexpr Rgb kLightGray{170, 170, 170};

// The main menu: gold around the orange frame, dark blue inside it, the
// light grey button panel.
const std::vector<PictureCheck> kMainMenu = {
    {"gold, row 1", 4, 4, kGold},
    {"gold, row 25", 636, 345, kGold},
    {"orange frame, row 3 column 2", 12, 34, kOrange},
    {"dark blue inside the frame", 44, 105, kDarkBlue},
    {"light grey panel", 316, 147, kLightGray},
};

// The sampler with the text "Hi" and the background stepped up once: the
// sample frame's inside (row 12, column 36) shows colour 1.
const std::vector<PictureCheck> kSamplerOnBlue = {
    {"inside the sample frame", 284, 161, kBlue},
};

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(int screen_width = Xvfb::kScreenWidth, int screen_height = Xvfb::kScreenHeight)
      : x_(dir_, screen_width, screen_height) {}
  void SetUp() override { ASSERT_TRUE(x_.started()); }

  std::string Out() const { return dir_.File("stdout.txt"); }
  std::string Err() const { return dir_.File("stderr.txt"); }

  EnvChanges Env(EnvChanges extra = {}) const {
    EnvChanges env = x_.Env();
    env.emplace_back("HOME", dir_.path());
    env.emplace_back("XDG_CONFIG_HOME", dir_.File("config"));
    env.emplace_back("XDG_PICTURES_DIR", std::nullopt);
    env.emplace_back("SDL_AUDIODRIVER", "dummy");
    for (const auto& change : extra) {
      std::erase_if(env, [&](const auto& earlier) { return earlier.first == change.first; });
      env.push_back(change);
    }
    return env;
  }

  // Starts the probe program and waits until its window shows its picture.
  void StartProbe(std::vector<std::string> args = {}, EnvChanges extra = {}) {
    args.insert(args.begin(), EGACOLORS_WINDOW_PROBE);
    Start(args, extra);
    ASSERT_TRUE(WaitForLine(Out(), "ready", kTimeoutSeconds)) << "the probe did not start";
    ExpectPicture(kProbePicture);
  }

  void Start(const std::vector<std::string>& argv, EnvChanges extra = {}) {
    child_ = std::make_unique<ChildProcess>(argv, Env(std::move(extra)), Out(), Err());
    std::optional<XWindow> found = FindWindow(x_, *child_, kTimeoutSeconds);
    ASSERT_TRUE(found.has_value()) << DescribeFailedStart(*child_, Err());
    window_ = *found;
  }

  // Where a picture pixel's centre lands on the X screen.
  std::pair<int, int> ScreenPoint(int x, int y) const {
    const PixelRect target = LetterboxRect(window_.width, window_.height);
    return {window_.x + target.x + static_cast<int>((x + 0.5) * target.width / kPixelWidth),
            window_.y + target.y + static_cast<int>((y + 0.5) * target.height / kPixelHeight)};
  }

  Rgb ScreenAt(int x, int y) { return x_.Pixel(x, y); }

  // Waits until every check holds, then reports any that does not.
  void ExpectPicture(const std::vector<PictureCheck>& checks) {
    const auto holds = [&](const PictureCheck& check) {
      const auto [sx, sy] = ScreenPoint(check.x, check.y);
      return ScreenAt(sx, sy) == check.color;
    };
    WaitFor([&] { return std::all_of(checks.begin(), checks.end(), holds); }, kTimeoutSeconds);
    for (const PictureCheck& check : checks) {
      const auto [sx, sy] = ScreenPoint(check.x, check.y);
      EXPECT_EQ(PrintRgb(ScreenAt(sx, sy)), PrintRgb(check.color)) << check.what << " at screen " << sx << "," << sy;
    }
  }

  // The keys the probe reported, in order.
  std::vector<std::string> KeyLines() const {
    std::vector<std::string> keys;
    for (const std::string& line : ReadLines(Out())) {
      if (line.rfind("key ", 0) == 0) keys.push_back(line);
    }
    return keys;
  }

  TempDir dir_;
  Xvfb x_;
  std::unique_ptr<ChildProcess> child_;
  XWindow window_;
};

// A netbook's screen, smaller than the default window.
class SmallScreenTest : public WindowTest {
 protected:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 600;
  SmallScreenTest() : WindowTest(kWidth, kHeight) {}
};

TEST_F(WindowTest, KeysArriveAsTheAdaptersKeyStrings) {
  ASSERT_TRUE(x_.AddKeysym("eacute"));
  StartProbe();
  // Reserved keys between the others: F11 twice (fullscreen and back) and
  // Ctrl+F12 (a screenshot) must not reach the program.
  ASSERT_TRUE(x_.Key({"F2", "a", "shift+z", "Return", "BackSpace", "Tab", "Escape", "Up", "Down", "Left", "Right",
                      "Home", "End", "Prior", "Next", "Insert", "Delete", "F1", "F10", "F11", "F11", "F12",
                      "shift+F1", "ctrl+F1", "alt+F10", "ctrl+F12", "ctrl+c", "KP_Home", "space"}));
  ASSERT_TRUE(x_.Key({"eacute", "x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  const std::vector<std::string> expected = {
      "key 0 60",  "key 97",    "key 90",    "key 13",    "key 8",     "key 9",     "key 27",    "key 0 72",
      "key 0 80",  "key 0 75",  "key 0 77",  "key 0 71",  "key 0 79",  "key 0 73",  "key 0 81",  "key 0 82",
      "key 0 83",  "key 0 59",  "key 0 68",  "key 0 134", "key 0 84",  "key 0 94",  "key 0 113", "key 3",
      "key 0 71",  "key 32",    "key 130",   "key 120",
  };
  EXPECT_EQ(KeyLines(), expected);
}

// Alt with a letter or a digit is a key of its own, as the PC gives it,
// and its letter is not typed as well.
TEST_F(WindowTest, AltWithALetterOrADigitGivesThePcsKeyString) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"alt+a", "alt+z", "alt+1", "alt+0", "a", "x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  EXPECT_EQ(KeyLines(), (std::vector<std::string>{"key 0 30", "key 0 44", "key 0 120", "key 0 129", "key 97", "key 120"}));
}

TEST_F(WindowTest, PaletteChangeRecoloursThePictureAtOnce) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"p"}));
  ASSERT_TRUE(WaitForLine(Out(), "palette", kTimeoutSeconds));
  std::vector<PictureCheck> recoloured = kProbePicture;
  recoloured[2].color = kBrightRed;
  ExpectPicture(recoloured);
}

TEST_F(WindowTest, BlinkingCellsAndTheCursorBlink) {
  StartProbe();
  struct Blinker {
    const char* what;
    int x, y;
    Rgb on, off;
    std::optional<int> steady_y;  // a point of the same cell that never blinks
  };
  // Row 12 is pixel rows 154 to 167; the cursor covers pixel rows 276 and
  // 277 (scan lines 10 and 11 of row 20) of column 40 (pixels 312 to 319).
  const Blinker blinkers[] = {
      {"blinking cell", 64, 160, kYellow, kBlue, std::nullopt},
      {"cursor", 315, 276, Rgb{170, 170, 170}, kBlue, 270},
  };
  for (const Blinker& b : blinkers) {
    bool seen_on = false;
    bool seen_off = false;
    bool steady = true;
    const auto [sx, sy] = ScreenPoint(b.x, b.y);
    const auto [steady_x, steady_y] = ScreenPoint(b.x, b.steady_y.value_or(0));
    EXPECT_TRUE(WaitFor(
        [&] {
          const Rgb now = ScreenAt(sx, sy);
          seen_on = seen_on || now == b.on;
          seen_off = seen_off || now == b.off;
          if (b.steady_y) steady = steady && ScreenAt(steady_x, steady_y) == kBlue;
          return seen_on && seen_off;
        },
        kTimeoutSeconds))
        << b.what << ": on " << seen_on << ", off " << seen_off;
    EXPECT_TRUE(steady) << b.what << ": blinks outside its scan lines";
  }
}

// The same picture whichever way it reaches the screen: on the processor
// through the window's surface (the default), or through SDL's renderer.
TEST_F(WindowTest, WindowOfAnotherShapeLetterboxesThePicture) {
  for (const char* renderer : {"software", "gpu"}) {
    SCOPED_TRACE(renderer);
    StartProbe({}, {{"EGACOLORS_RENDERER", renderer}});
    ASSERT_TRUE(ResizeWindow(x_, window_, 1200, 600));
    // 600 high makes the picture 800 wide, between bars of 200 at each side.
    const int y = window_.y + 300;
    const std::vector<std::pair<int, Rgb>> row = {
        {10, kBlack}, {195, kBlack}, {205, kBlue}, {995, kBlue}, {1005, kBlack}, {1190, kBlack}};
    WaitFor([&] { return ScreenAt(window_.x + 205, y) == kBlue && ScreenAt(window_.x + 195, y) == kBlack; },
            kTimeoutSeconds);
    for (const auto& [x, color] : row) EXPECT_EQ(PrintRgb(ScreenAt(window_.x + x, y)), PrintRgb(color)) << "x " << x;
    ExpectPicture(kProbePicture);
    child_.reset();
  }
}

// By default the picture reaches the screen through the window's own
// buffer: no GL library, nor a driver behind one, is ever loaded.
TEST_F(WindowTest, TheDefaultWindowLoadsNoGraphicsDriver) {
  StartProbe();
  std::ifstream maps("/proc/" + std::to_string(child_->pid()) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    for (const char* library : {"libGL", "libEGL", "_dri.so", "libLLVM", "libvulkan"}) {
      EXPECT_EQ(line.find(library), std::string::npos) << line;
    }
  }
}

// The program carries its C++ run time (but in a sanitizer build) and the
// window's module uses it: a window maps the module and no shared C++
// library, which would be a second run time beside the program's; the
// window still shows the menu, and a close still ends the program with
// status 0.
TEST_F(WindowTest, TheWindowsModuleRunsOnTheProgramsCppRunTime) {
  const std::string script = dir_.File("menu.txt");
  std::ofstream(script) << "key Space\n";
  Start({EGACOLORS_BINARY, "--script", script});
  ExpectPicture(kMainMenu);
  std::ifstream maps("/proc/" + std::to_string(child_->pid()) + "/maps");
  bool module_mapped = false;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("/egacolors_sdl.so") != std::string::npos) module_mapped = true;
    EXPECT_FALSE(EGACOLORS_CXX_RUNTIME_LINKED_IN && line.find("libstdc++") != std::string::npos) << line;
  }
  EXPECT_TRUE(module_mapped);
  x_.RequestClose(window_.id);
  EXPECT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
}

TEST_F(WindowTest, AnUnknownRendererIsRefusedInOneLine) {
  ChildProcess child({EGACOLORS_BINARY}, Env({{"EGACOLORS_RENDERER", "vulkan"}}), Out(), Err());
  EXPECT_EQ(child.WaitForExit(kTimeoutSeconds), 2);
  EXPECT_EQ(ReadLines(Err()),
            std::vector<std::string>{"egacolors: EGACOLORS_RENDERER: unknown renderer \"vulkan\" (valid: software, gpu)"});
}

TEST_F(SmallScreenTest, TheWindowIs4By3AndWhollyOnTheScreen) {
  StartProbe();
  EXPECT_EQ(window_.width, 800);
  EXPECT_EQ(window_.height, 600);
  EXPECT_GE(window_.x, 0);
  EXPECT_GE(window_.y, 0);
  EXPECT_LE(window_.x + window_.width, kWidth);
  EXPECT_LE(window_.y + window_.height, kHeight);
}

TEST_F(WindowTest, SizeAndFullscreenOptionsShapeTheWindow) {
  Start({EGACOLORS_BINARY, "--size", "1280x960"});
  EXPECT_EQ(window_.width, 1280);
  EXPECT_EQ(window_.height, 960);
  ExpectPicture(kTitleBorder);
  child_.reset();
  // With no window manager on the server, the request is what can be seen.
  x_.WatchWindowManagerRequests();
  Start({EGACOLORS_BINARY, "--fullscreen"});
  std::vector<std::string> requests;
  EXPECT_TRUE(WaitFor(
      [&] {
        for (const std::string& request : x_.WindowManagerRequests()) requests.push_back(request);
        return std::find(requests.begin(), requests.end(), "_NET_WM_STATE 1 _NET_WM_STATE_FULLSCREEN") != requests.end();
      },
      kTimeoutSeconds))
      << ::testing::PrintToString(requests);
}

// With no window manager to carry out the request, the window still covers
// the whole screen, the picture letterboxed in it, and goes back to its
// size with F11.
TEST_F(WindowTest, FullscreenWithoutAWindowManagerShowsThePictureWhole) {
  Start({EGACOLORS_BINARY, "--fullscreen"});
  ASSERT_TRUE(WaitForGeometry(x_, window_, 0, 0, Xvfb::kScreenWidth, Xvfb::kScreenHeight, kTimeoutSeconds))
      << "the window is " << window_.width << "x" << window_.height;
  // 1280x1024 holds the picture at 1280x960, between bars of 32 above and
  // below; the title's white border lies just inside them.
  ExpectPicture(kTitleBorder);
  for (const auto& [y, color] : std::vector<std::pair<int, Rgb>>{{10, kBlack}, {34, kWhite}, {989, kWhite}, {1015, kBlack}}) {
    EXPECT_EQ(PrintRgb(ScreenAt(640, y)), PrintRgb(color)) << "y " << y;
  }
  ASSERT_TRUE(x_.Key({"F11"}));
  EXPECT_TRUE(WaitFor(
      [&] {
        const std::optional<XWindow> now = WindowGeometry(x_, window_.id);
        if (now) window_ = *now;
        return now && now->width == kDefaultWindowWidth && now->height == kDefaultWindowHeight;
      },
      kTimeoutSeconds))
      << "the window did not go back to its size";
  ExpectPicture(kTitleBorder);
}

// Once the list is printed the program only waits for a key, and sleeps
// until one comes; the spooler's job must still end after its idle time.
TEST_F(WindowTest, APrintJobEndsWhileTheWindowWaitsForAKey) {
  const std::string bin = dir_.File("bin");
  std::filesystem::create_directory(bin);
  {
    std::ofstream lp(bin + "/lp");
    lp << "#!/bin/sh\n/bin/cat > '" << dir_.File("job") << "'\n: > '" << dir_.File("job-ended") << "'\n";
  }
  std::filesystem::permissions(bin + "/lp", std::filesystem::perms::owner_all);
  const std::string script = dir_.File("print.txt");
  std::ofstream(script) << "key Space\nkey F3\nkey Space\n";
  Start({EGACOLORS_BINARY, "--printer", "lp", "--script", script}, {{"PATH", bin + ":/usr/bin:/bin"}});
  EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(dir_.File("job-ended")); }, kTimeoutSeconds));
  std::ifstream job(dir_.File("job"));
  const std::string text((std::istreambuf_iterator<char>(job)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("EGA Colors"), std::string::npos) << text;
}

TEST_F(WindowTest, EndedProgramKeepsItsPictureUntilAKey) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"q"}));
  ASSERT_TRUE(WaitForLine(Out(), "ended 0", kTimeoutSeconds));
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(x_, window_.id).find("ended") != std::string::npos; }, kTimeoutSeconds))
      << WindowTitle(x_, window_.id);
  EXPECT_TRUE(child_->running());
  ExpectPicture(kProbePicture);
  ASSERT_TRUE(x_.Key({"shift+x"}));
  EXPECT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
}

TEST_F(WindowTest, CloseAndSignalsEndWithStatusZero) {
  struct Ending {
    const char* what;
    std::function<void()> act;
  };
  const std::vector<Ending> endings = {
      {"window closed", [this] { x_.RequestClose(window_.id); }},
      {"SIGINT", [this] { child_->Signal(SIGINT); }},
      {"SIGTERM", [this] { child_->Signal(SIGTERM); }},
      {"SIGHUP", [this] { child_->Signal(SIGHUP); }},
  };
  // The menu, where nothing blinks: once the program counts as idle it
  // sleeps until an event comes, with nothing due, and each ending must
  // wake it.
  const std::string script = dir_.File("menu.txt");
  std::ofstream(script) << "key Space\n";
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    Start({EGACOLORS_BINARY, "--script", script});
    ExpectPicture(kMainMenu);
    std::this_thread::sleep_for(std::chrono::duration<double>(2 * PollPacing::kIdleAfterSeconds));
    ending.act();
    EXPECT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
    child_.reset();
  }
}

// SDL wakes its own wait with a message to the window on a second X
// connection; the server may carry that out only after the window has been
// destroyed on the first, and its refusal is read as SDL closes that
// connection. The probe's refused request on a connection of its own is
// read later still: whatever the server refuses once the window closes, the
// program ends with the status it set.
TEST_F(WindowTest, AnXErrorWhileTheWindowClosesLeavesTheStatusAlone) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"r", "q"}));
  ASSERT_TRUE(WaitForLine(Out(), "ended 0", kTimeoutSeconds));
  ASSERT_TRUE(x_.Key({"space"}));
  EXPECT_EQ(child_->WaitForExit(kTimeoutSeconds), 0) << ::testing::PrintToString(ReadLines(Err()));
  EXPECT_TRUE(WaitForLine(Out(), "refused request sent", 0.0));
}

TEST_F(WindowTest, SigpipeDoesNotEndTheProgram) {
  StartProbe();
  child_->Signal(SIGPIPE);
  ASSERT_TRUE(x_.Key({"x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
}

TEST_F(WindowTest, WithoutASoundDeviceTheProgramRunsSilentlyAndQuietly) {
  // The sound library finds no such device, and says so on standard error.
  StartProbe({}, {{"SDL_AUDIODRIVER", "alsa"}, {"AUDIODEV", "no-such-device"}});
  ASSERT_TRUE(x_.Key({"b", "s", "x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  EXPECT_EQ(KeyLines(), (std::vector<std::string>{"key 98", "key 115", "key 120"}));
  EXPECT_EQ(ReadLines(Err()), std::vector<std::string>{});
}

TEST_F(WindowTest, CtrlCInTheWindowIsAnOrdinaryKey) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"ctrl+c", "x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  EXPECT_EQ(KeyLines(), (std::vector<std::string>{"key 3", "key 120"}));
  EXPECT_TRUE(child_->running());
}

// The PNG's width and height from its header, and its pHYs values.
struct PngFacts {
  int width = 0;
  int height = 0;
  int phys_x = 0;
  int phys_y = 0;
};

PngFacts ReadPngFacts(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto u32 = [&](std::size_t at) {
    if (at + 4 > bytes.size()) return 0;
    return static_cast<int>((static_cast<unsigned char>(bytes[at]) << 24) | (static_cast<unsigned char>(bytes[at + 1]) << 16) |
                            (static_cast<unsigned char>(bytes[at + 2]) << 8) | static_cast<unsigned char>(bytes[at + 3]));
  };
  PngFacts facts{u32(16), u32(20), 0, 0};
  if (const std::size_t phys = bytes.find("pHYs"); phys != std::string::npos) {
    facts.phys_x = u32(phys + 4);
    facts.phys_y = u32(phys + 8);
  }
  return facts;
}

TEST_F(WindowTest, ScreenshotKeyWritesThePictureTwiceAndSaysWhere) {
  StartProbe();
  ASSERT_TRUE(x_.Key({"Print"}));
  const std::filesystem::path pictures = dir_.File("Pictures");
  std::vector<std::filesystem::path> files;
  ASSERT_TRUE(WaitFor(
      [&] {
        files.clear();
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(pictures, error)) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files.size() == 2 && files[0].extension() == ".png" && files[1].extension() == ".png";
      },
      kTimeoutSeconds));
  // egacolors-DATE-TIME-4x3.png sorts before egacolors-DATE-TIME.png.
  const PngFacts scaled = ReadPngFacts(files[0].string());
  const PngFacts picture = ReadPngFacts(files[1].string());
  EXPECT_EQ(files[0].filename().string().substr(files[0].filename().string().size() - 8), "-4x3.png");
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 350);
  EXPECT_EQ(picture.phys_x, 48);
  EXPECT_EQ(picture.phys_y, 35);
  EXPECT_EQ(scaled.width, 960);
  EXPECT_EQ(scaled.height, 720);
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(x_, window_.id).find(files[1].string()) != std::string::npos; },
                      kTimeoutSeconds))
      << WindowTitle(x_, window_.id);
  ASSERT_TRUE(x_.Key({"x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  EXPECT_EQ(KeyLines(), std::vector<std::string>{"key 120"});
}

TEST_F(WindowTest, ScriptDrivesTheWindowBeforeTheKeyboard) {
  const std::string script = dir_.File("demo.txt");
  std::ofstream(script) << "key F2\ntext \"hi\"\n";
  StartProbe({script});
  ASSERT_TRUE(x_.Key({"x"}));
  ASSERT_TRUE(WaitForLine(Out(), "key 120", kTimeoutSeconds));
  EXPECT_EQ(KeyLines(), (std::vector<std::string>{"key 0 60", "key 104", "key 105", "key 120"}));
}

TEST_F(WindowTest, TitleMenuSamplerAndTheEndOnRealKeys) {
  Start({EGACOLORS_BINARY});
  ExpectPicture(kTitleBorder);
  ASSERT_TRUE(x_.Key({"space"}));
  ExpectPicture(kMainMenu);
  ASSERT_TRUE(x_.Key({"F2"}));
  ASSERT_TRUE(x_.Key({"H", "i", "Return", "Up"}));
  ExpectPicture(kSamplerOnBlue);
  ASSERT_TRUE(x_.Key({"Escape"}));
  ExpectPicture(kMainMenu);
  ASSERT_TRUE(x_.Key({"Escape"}));
  EXPECT_TRUE(WaitFor([&] { return WindowTitle(x_, window_.id).find("ended") != std::string::npos; }, kTimeoutSeconds))
      << WindowTitle(x_, window_.id);
  ASSERT_TRUE(x_.Key({"space"}));
  EXPECT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
}

// Runs the program without any display; its exit status and standard error.
std::pair<std::optional<int>, std::vector<std::string>> RunWithoutDisplay(const std::vector<std::string>& args) {
  TempDir dir;
  std::vector<std::string> argv{EGACOLORS_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  ChildProcess child(argv,
                     {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}},
                     dir.File("out"), dir.File("err"));
  const std::optional<int> status = child.WaitForExit(kTimeoutSeconds);
  return {status, ReadLines(dir.File("err"))};
}

TEST(WindowHost, WithoutADisplayTellsHowToRunHeadless) {
  const auto [status, lines] = RunWithoutDisplay({});
  EXPECT_EQ(status, 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
}

TEST(WindowHost, ScriptThatSetsThePrinterIsRefusedBeforeTheWindowOpens) {
  TempDir dir;
  const std::string script = dir.File("printer.txt");
  std::ofstream(script) << "key F3\nprinter paper-out\n";
  const auto [status, lines] = RunWithoutDisplay({"--script", script});
  EXPECT_EQ(status, 2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "egacolors: " + script + ":2: printer lines need --headless");
}

}  // namespace
}  // namespace ega::testing
