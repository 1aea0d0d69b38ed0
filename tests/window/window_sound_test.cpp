// The speaker for real: SDL's disk audio driver writes every sample the
// window host plays to a file, which is taken apart into tones here. The
// device is open only while tones sound; each opening starts the file
// afresh, and its audio thread, which SDL names SDLAudio..., runs only
// while it is open.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/window/x_test_support.h"

namespace ega::testing {
namespace {

constexpr int kSampleRateHz = 48000;
// What the speaker asks the device for; SDL's disk driver grants it.
constexpr double kBufferSamples = 1024;
// A device opened for a tone starts in pause, and SDL's audio thread writes
// a buffer of silence for each period that passes before the tone starts it:
// none on a quiet machine, one when the program is descheduled in between.
// A device opened early, before anything sounds, writes many.
constexpr double kSilenceBeforeAToneSamples = 2 * kBufferSamples;

// A tone as heard in the samples.
struct HeardTone {
  std::size_t start = 0;   // first sample
  std::size_t length = 0;  // samples
  double frequency_hz = 0.0;
  std::size_t end() const { return start + length; }
};

// A run of samples of one sign: half a cycle of a square wave.
struct HalfWave {
  std::size_t start = 0;
  std::size_t length = 0;
};

std::vector<HalfWave> HalfWaves(const std::vector<std::int16_t>& samples) {
  std::vector<HalfWave> waves;
  for (std::size_t i = 0; i < samples.size();) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    const bool positive = samples[i] > 0;
    std::size_t j = i;
    while (j < samples.size() && samples[j] != 0 && (samples[j] > 0) == positive) ++j;
    waves.push_back({i, j - i});
    i = j;
  }
  return waves;
}

// Groups half-waves into tones: a tone is a run of half-waves of like
// length with no silence between them. A lone odd half-wave where one
// tone turns into the next belongs to the first.
std::vector<HeardTone> HearTones(const std::vector<std::int16_t>& samples) {
  struct Group {
    std::vector<HalfWave> waves;
    double mean() const {
      double sum = 0;
      for (const HalfWave& w : waves) sum += static_cast<double>(w.length);
      return sum / static_cast<double>(waves.size());
    }
  };
  std::vector<Group> groups;
  for (const HalfWave& wave : HalfWaves(samples)) {
    const bool adjacent = !groups.empty() && groups.back().waves.back().start + groups.back().waves.back().length == wave.start;
    const bool alike = adjacent && std::abs(static_cast<double>(wave.length) - groups.back().mean()) <= 0.15 * groups.back().mean();
    if (alike) {
      groups.back().waves.push_back(wave);
    } else {
      groups.push_back({{wave}});
    }
  }
  std::vector<HeardTone> tones;
  for (const Group& group : groups) {
    const HalfWave& first = group.waves.front();
    const HalfWave& last = group.waves.back();
    const bool follows = !tones.empty() && tones.back().end() == first.start;
    if (group.waves.size() < 3 && follows) {
      tones.back().length = last.start + last.length - tones.back().start;
      continue;
    }
    tones.push_back({first.start, last.start + last.length - first.start,
                     kSampleRateHz / (2.0 * group.mean())});
  }
  return tones;
}

std::vector<std::int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  return samples;
}

double TicksToSamples(double ticks) { return ticks / 18.2 * kSampleRateHz; }

void ExpectTone(const HeardTone& tone, double frequency_hz, double ticks) {
  EXPECT_NEAR(tone.frequency_hz, frequency_hz, frequency_hz * 0.02);
  EXPECT_NEAR(static_cast<double>(tone.length), TicksToSamples(ticks), kBufferSamples);
}

class WindowSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.started()); }

  // Disk audio, paced like a sound card so that tones queued together are
  // played together. Its file is complete once the program has gone.
  EnvChanges Env() const {
    EnvChanges env = x_.Env();
    env.emplace_back("SDL_AUDIODRIVER", "disk");
    env.emplace_back("SDL_DISKAUDIOFILE", Audio());
    env.emplace_back("SDL_DISKAUDIODELAY", std::nullopt);
    env.emplace_back("HOME", dir_.path());
    return env;
  }

  std::string Audio() const { return dir_.File("audio.raw"); }
  std::string Out() const { return dir_.File("stdout.txt"); }

  void Start(const std::vector<std::string>& argv) {
    child_ = std::make_unique<ChildProcess>(argv, Env(), Out(), dir_.File("stderr.txt"));
    std::optional<XWindow> window = FindWindow(x_, *child_, kTimeoutSeconds);
    ASSERT_TRUE(window.has_value()) << DescribeFailedStart(*child_, dir_.File("stderr.txt"));
    window_ = *window;
  }

  // Whether the program's sound device is open: its audio thread runs.
  bool DeviceOpen() const {
    std::error_code error;
    const std::string tasks = "/proc/" + std::to_string(child_->pid()) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
      std::ifstream comm(task.path() / "comm");
      std::string name;
      if (std::getline(comm, name) && name.starts_with("SDLAudio")) return true;
    }
    return false;
  }

  // Waits until the speaker has played out every tone and closed its
  // device, which completes the audio file.
  void WaitForDeviceClosed() {
    ASSERT_TRUE(WaitFor([&] { return !DeviceOpen(); }, kTimeoutSeconds)) << "the sound device stays open";
  }

  // Ends the program, waits until its tones have been played, and closes
  // the window.
  void Finish(const std::string& end_key) {
    ASSERT_TRUE(x_.Key({end_key}));
    ASSERT_TRUE(WaitFor([&] { return WindowTitle(x_, window_.id).find("ended") != std::string::npos; }, kTimeoutSeconds));
    WaitForDeviceClosed();
    ASSERT_TRUE(x_.Key({"space"}));
    ASSERT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
  }

  TempDir dir_;
  Xvfb x_{dir_};
  std::unique_ptr<ChildProcess> child_;
  XWindow window_;
};

TEST_F(WindowSoundTest, QueuedTonesPlayOneRightAfterTheOther) {
  Start({EGACOLORS_WINDOW_PROBE});
  ASSERT_TRUE(WaitForLine(Out(), "ready", kTimeoutSeconds));
  ASSERT_TRUE(x_.Key({"s"}));
  ASSERT_TRUE(WaitForLine(Out(), "tones", kTimeoutSeconds));
  Finish("q");
  const std::vector<HeardTone> tones = HearTones(ReadSamples(Audio()));
  ASSERT_EQ(tones.size(), 2u);
  ExpectTone(tones[0], 1000, 4);
  ExpectTone(tones[1], 1500, 4);
  EXPECT_EQ(tones[1].start, tones[0].end()) << "a gap or an overlap between the queued tones";
}

// No device before the first tone; open while tones sound (the probe says
// so only once it has queued them); closed once they have been played out,
// and open again for the next, whose file holds the new tones alone.
TEST_F(WindowSoundTest, DeviceIsOpenOnlyWhileTonesSound) {
  Start({EGACOLORS_WINDOW_PROBE});
  ASSERT_TRUE(WaitForLine(Out(), "ready", kTimeoutSeconds));
  EXPECT_FALSE(DeviceOpen()) << "a device opened before any tone";
  ASSERT_TRUE(x_.Key({"b"}));
  ASSERT_TRUE(WaitForLine(Out(), "beep", kTimeoutSeconds));
  EXPECT_TRUE(DeviceOpen());
  WaitForDeviceClosed();
  std::vector<HeardTone> tones = HearTones(ReadSamples(Audio()));
  ASSERT_EQ(tones.size(), 1u);
  ExpectTone(tones[0], 50, 2);
  EXPECT_LT(tones[0].start, kSilenceBeforeAToneSamples) << "the device played silence before its first tone";
  ASSERT_TRUE(x_.Key({"s"}));
  ASSERT_TRUE(WaitForLine(Out(), "tones", kTimeoutSeconds));
  EXPECT_TRUE(DeviceOpen());
  Finish("q");
  tones = HearTones(ReadSamples(Audio()));
  ASSERT_EQ(tones.size(), 2u);
  ExpectTone(tones[0], 1000, 4);
  ExpectTone(tones[1], 1500, 4);
  EXPECT_LT(tones[0].start, kSilenceBeforeAToneSamples) << "the device opened again played silence before its tone";
}

TEST_F(WindowSoundTest, RefusedKeySoundsTheErrorBeep) {
  Start({EGACOLORS_BINARY});
  ASSERT_TRUE(x_.Key({"space"}));  // ends the title screen, without a tone
  ASSERT_TRUE(x_.Key({"x"}));
  Finish("Escape");
  const std::vector<HeardTone> tones = HearTones(ReadSamples(Audio()));
  ASSERT_EQ(tones.size(), 1u);
  ExpectTone(tones[0], 50, 2);
}

// Muted, by the option or the environment, the speaker opens no sound
// device: nothing reaches the disk driver's file. The program goes on as
// with sound: the refused key's beep is in the dump's tones.
TEST_F(WindowSoundTest, MutedTheSpeakerOpensNoDeviceAndTheBeepIsStillPlayed) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    EnvChanges env;
  };
  const Case cases[] = {
      {"--mute", {"--mute"}, {}},
      {"EGACOLORS_MUTE=1", {}, {{"EGACOLORS_MUTE", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Audio());
    std::vector<std::string> argv = {EGACOLORS_BINARY, "--dump-on-exit", dir_.File("dump.json")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EnvChanges env = Env();
    env.insert(env.end(), c.env.begin(), c.env.end());
    child_ = std::make_unique<ChildProcess>(argv, env, Out(), dir_.File("stderr.txt"));
    std::optional<XWindow> window = FindWindow(x_, *child_, kTimeoutSeconds);
    ASSERT_TRUE(window.has_value()) << DescribeFailedStart(*child_, dir_.File("stderr.txt"));
    window_ = *window;
    ASSERT_TRUE(x_.Key({"space"}));  // ends the title screen
    ASSERT_TRUE(x_.Key({"x"}));      // refused in the menu: the error beep
    ASSERT_TRUE(x_.Key({"Escape"}));
    ASSERT_TRUE(WaitFor([&] { return WindowTitle(x_, window_.id).find("ended") != std::string::npos; }, kTimeoutSeconds));
    ASSERT_TRUE(x_.Key({"space"}));
    ASSERT_EQ(child_->WaitForExit(kTimeoutSeconds), 0);
    EXPECT_FALSE(std::filesystem::exists(Audio())) << "a muted speaker opened the sound device";
    std::ifstream dump(dir_.File("dump.json"));
    std::string text{std::istreambuf_iterator<char>(dump), std::istreambuf_iterator<char>()};
    std::erase_if(text, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    EXPECT_NE(text.find("\"tones\":[[50,2.0]]"), std::string::npos) << "not just the error beep in the dump's tones";
  }
}

}  // namespace
}  // namespace ega::testing
