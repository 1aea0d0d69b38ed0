// A soak of the whole program on the headless host: long random key
// sequences through every screen, the printer failing at random while the
// list prints. After every key a probe checks the tones that key drew (a
// refused key gets the tone its screen gives, any other key none), every
// visit ends back at the menu, and the heap holds no more at the end of the
// run than after the first visits. The program must end with status 0 on
// the last ESC, so a screen that swallowed or missed keys shows as a script
// that ran out (status 3) or ended early.
//
// The run is fixed by a seed, printed at the start; EGACOLORS_SOAK_SEED sets
// another and EGACOLORS_SOAK_VISITS another number of screen visits.
// EGACOLORS_SOAK_KEYS asks for at least that many keys instead, visits
// following one another until they are pressed: EGACOLORS_SOAK_KEYS=1000000
// is the long soak.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/screens.h"
#include "console/console_state.h"
#include "hosts/tone_log.h"
#include "hosts/script/key_names.h"
#include "tests/test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define EGACOLORS_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EGACOLORS_SOAK_ASAN 1
#endif
#endif
#if defined(EGACOLORS_SOAK_ASAN)
// The address sanitizer's count of bytes allocated and not yet freed (its
// header is not installed with every compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace ega::testing {
namespace {

constexpr Tone kErrorBeep{50, 2};
constexpr Tone kEditorRefusal{50, 3};
constexpr Tone kFieldFull{800, 1};
constexpr Tone kPrinterAlarm{500, 5};

// Key waits of the instructions (the prose, the text-mode page, five
// palette changes) and of the graphics tutorial after them (its first page,
// four background steps, the drawings, five palette steps). Space on the
// last one returns to the menu.
constexpr int kPagedWaits = 7 + 11;
constexpr int kMaxSampleLength = 45;
// The list sends well over this many characters to the printer, so a
// printer that fails after fewer always fails while it prints.
constexpr int kFewerCharactersThanTheList = 2200;

constexpr unsigned kDefaultSeed = 1987;
constexpr int kDefaultVisits = 600;
// The heap is first measured at the menu after this many visits.
constexpr int kWarmUpVisits = 30;
constexpr std::size_t kHeapGrowthAllowedBytes = 16 * 1024;
// A program that reaches no probe for this long is taken to hang.
constexpr std::chrono::seconds kHangSeconds{60};

const std::array<ColorNumber, 16> kMenuPalette =
    ColorNumbers({0, 1, 38, 32, 4, 8, 0, 7, 56, 57, 13, 36, 63, 52, 62, 63});

std::size_t LiveHeapBytes() {
#if defined(EGACOLORS_SOAK_ASAN)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

unsigned EnvNumber(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? static_cast<unsigned>(std::strtoul(value, nullptr, 10)) : fallback;
}

// A key as a script line, and the key string it gives.
struct SoakKey {
  std::string line;
  KeyString key;
};

SoakKey Named(const std::string& name) {
  const std::optional<KeyString> key = KeyFromName(name);
  EXPECT_TRUE(key.has_value()) << name;
  return {"key " + name, key.value_or(KeyString{})};
}
SoakKey Code(int code) { return {"code " + std::to_string(code), KeyString::Char(static_cast<std::uint8_t>(code))}; }
SoakKey Scan(int scan) { return {"scan " + std::to_string(scan), KeyString::Extended(static_cast<std::uint8_t>(scan))}; }

// Every name the script language gives a key.
std::vector<std::string> KeyNames() {
  std::vector<std::string> names = {"Esc",  "Escape", "Space", "Enter", "Return", "Backspace", "Tab",
                                    "Up",   "Down",   "Left",  "Right", "Home",   "End",       "PgUp",
                                    "PgDn", "Ins",    "Del",   "Delete", "F11",   "F12"};
  for (const char* prefix : {"", "Shift+", "Ctrl+", "Alt+"}) {
    for (int n = 1; n <= 10; ++n) names.push_back(prefix + std::string("F") + std::to_string(n));
  }
  for (char c = '!'; c <= '~'; ++c) names.push_back(std::string(1, c));
  return names;
}

bool IsKey(const KeyString& key, std::uint8_t code) { return !key.extended() && key.code() == code; }
bool IsScan(const KeyString& key, std::uint8_t scan) { return key.extended() && key.scan() == scan; }

bool ActsInMenu(const KeyString& key) {
  return IsKey(key, keys::kEsc) || IsScan(key, keys::kScanF1) || IsScan(key, keys::kScanF2) ||
         IsScan(key, keys::kScanF3);
}
bool ActsOnAPage(const KeyString& key) { return IsKey(key, keys::kEsc) || IsKey(key, keys::kSpace); }
bool EndsTheEdit(const KeyString& key) { return IsKey(key, keys::kEnter); }
bool LeavesTheSampler(const KeyString& key) { return IsKey(key, keys::kEsc); }

// Random keys: a named key, a one-character code or an extended scan code.
class KeySource {
 public:
  explicit KeySource(unsigned seed) : random_(seed), names_(KeyNames()) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }

  SoakKey Any() {
    switch (Below(3)) {
      case 0: return Named(names_[static_cast<std::size_t>(Below(static_cast<int>(names_.size())))]);
      case 1: return Code(Below(256));
      default: return Scan(Below(256));
    }
  }

  SoakKey AnyExcept(bool (*acts)(const KeyString&)) {
    for (;;) {
      SoakKey key = Any();
      if (!acts(key.key)) return key;
    }
  }

  // One of the ways of writing a key.
  SoakKey OneOf(std::initializer_list<SoakKey> ways) { return *(ways.begin() + Below(static_cast<int>(ways.size()))); }

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::mt19937 random_;
  std::vector<std::string> names_;
};

// The line editor's text length and cursor, enough to know the tone of
// each key it is given.
class EditorModel {
 public:
  std::vector<Tone> Take(const KeyString& key) {
    if (key.extended()) return TakeExtended(key.scan());
    const std::uint8_t code = key.code();
    if (code >= 32 && code <= 126) return Insert();
    if (code == keys::kBackspace) {
      if (point_ > 0) {
        --length_;
        --point_;
      }
      return FullCheck();
    }
    return {kEditorRefusal};
  }

 private:
  std::vector<Tone> Insert() {
    if (length_ >= kMaxSampleLength) return FullCheck();
    ++length_;
    ++point_;
    return {};
  }

  // A Left or Right that moves sounds nothing; one that is blocked, and
  // Home, End and Del, are followed by the field-full check.
  std::vector<Tone> TakeExtended(std::uint8_t scan) {
    if (scan == keys::kScanLeft && point_ > 0) {
      --point_;
      return {};
    }
    if (scan == keys::kScanRight && point_ < length_) {
      ++point_;
      return {};
    }
    if (scan == keys::kScanHome) point_ = 0;
    if (scan == keys::kScanEnd) point_ = length_;
    if (scan == keys::kScanDel && point_ < length_) --length_;
    const bool handled = scan == keys::kScanLeft || scan == keys::kScanRight || scan == keys::kScanHome ||
                         scan == keys::kScanEnd || scan == keys::kScanDel;
    return handled ? FullCheck() : std::vector<Tone>{kEditorRefusal};
  }

  std::vector<Tone> FullCheck() const {
    if (length_ >= kMaxSampleLength) return {kFieldFull};
    return {};
  }

  int length_ = 0;
  int point_ = 0;
};

// What must be on the display after a key, if anything in particular.
enum class Shows { kAnything, kMenu, kInstructions, kEditor, kSampler, kList };

bool ShowsWhat(Shows shows, const Console& c) {
  const bool text_25 = c.mode() == ScreenMode::kText && c.rows() == 25;
  switch (shows) {
    case Shows::kAnything: return true;
    case Shows::kMenu:
      return text_25 && c.palette.entries() == kMenuPalette && RowText(c, 6, 29, 53) == " EGA Color Demonstration ";
    case Shows::kInstructions: return text_25 && RowText(c, 2).find("Instructions") != std::string::npos;
    case Shows::kEditor: return text_25 && RowText(c, 8, 3, 32) == "Enter some text or your name: ";
    case Shows::kSampler: return text_25 && RowText(c, 23).find("ESCape to Quit") != std::string::npos;
    case Shows::kList: return c.mode() == ScreenMode::kGraphics && c.rows() == 43;
  }
  return false;
}

const char* ShowsName(Shows shows) {
  constexpr std::array<const char*, 6> kNames = {"anything", "the menu", "the instructions", "the line editor",
                                                 "the sampler", "the colour list"};
  return kNames[static_cast<std::size_t>(shows)];
}

// Ends the test process when the program reaches no probe for a while, so
// that a hang that never polls again fails the test instead of stalling it.
class Watchdog {
 public:
  Watchdog() : last_progress_(Clock::now()), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  void Progress(const std::string& where) {
    std::lock_guard lock(mutex_);
    last_progress_ = Clock::now();
    where_ = where;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Watch() {
    std::unique_lock lock(mutex_);
    while (!done_) {
      if (Clock::now() - last_progress_ >= kHangSeconds) {
        std::fprintf(stderr, "soak: no poll of the keyboard for %lld s after a key in %s: the program hangs\n",
                     static_cast<long long>(kHangSeconds.count()), where_.c_str());
        std::abort();
      }
      wake_.wait_for(lock, std::chrono::seconds(1));
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  Clock::time_point last_progress_;
  std::string where_ = "the title screen";
  std::thread thread_;
};

// The script of a soak run and the checks its probes make. Each key is
// followed by a probe, which runs at the program's next poll and so sees
// what that key did.
class Soak {
 public:
  explicit Soak(unsigned seed) : keys_(seed) {}

  // At least `visits` visits, and more until at least `keys` keys are pressed.
  void Build(int visits, long keys) {
    check_ = ProbeCommand([this](const Console& console) { Check(console); }, "the check after a key");
    Press("the title screen", keys_.Any(), {}, Shows::kMenu);
    SweepTheMenu();
    for (int visit = 0; visit < visits || keys_pressed() < keys; ++visit) {
      MenuRefusals();
      switch (keys_.Below(3)) {
        case 0: VisitInstructions(); break;
        case 1: VisitSampler(); break;
        default: VisitColorList(); break;
      }
      if (visit + 1 == kWarmUpVisits) MeasureHeap();
      visits_ = visit + 1;
    }
    MeasureHeap();
    script_ += "key Esc\n";  // the closing screen, and the end
    Flush();
  }

  // Runs the program on the script, checking at every probe; failure()
  // then holds the first check that failed.
  ProgramResult Run() {
    ProbingHost host(std::move(commands_));
    host_ = &host;
    Watchdog watchdog;
    watchdog_ = &watchdog;
    const ProgramResult result = RunConsoleProgram(host, {}, RunEgaColors);
    watchdog_ = nullptr;
    host_ = nullptr;
    if (failure_.empty() && tones_heard_ != TonesSoFar(host.record().tones())) {
      failure_ = "the closing screen sounded a tone";
    }
    return result;
  }

  const std::string& failure() const { return failure_; }
  int visits() const { return visits_; }
  // Live heap bytes after the warm-up and at the end, less what the host
  // records of tones and printed characters.
  const std::vector<std::size_t>& heap_samples() const { return heap_samples_; }
  // Every key but the last ESC is followed by a check.
  long keys_pressed() const { return static_cast<long>(expected_.size()) + 1; }

 private:
  // What the check after a key expects; `where` is a literal.
  struct Expectation {
    const char* where;
    std::string key_line;
    std::vector<Tone> tones;
    Shows shows;
  };

  // Every tone of the run so far, counting those the log has let go.
  static std::uint64_t TonesSoFar(const ToneLog& log) { return log.dropped() + log.recent().size(); }

  // Presses `key` in `where`, which must answer with `tones` and then show
  // `shows`. Every key is followed by the same probe, which checks the
  // expectation of the key it follows.
  void Press(const char* where, const SoakKey& key, std::vector<Tone> tones, Shows shows = Shows::kAnything) {
    script_ += key.line + '\n';
    Flush();
    expected_.push_back({where, key.line, std::move(tones), shows});
    commands_.push_back(check_);
  }

  void Line(const std::string& line) { script_ += line + '\n'; }

  // Script lines become commands before each probe goes in between them.
  void Flush() {
    for (ScriptCommand& command : ParseScript(script_, "soak")) commands_.push_back(std::move(command));
    script_.clear();
  }

  void Check(const Console& console) {
    const Expectation& expected = expected_.at(static_cast<std::size_t>(keys_checked_));
    ++keys_checked_;
    if (watchdog_ != nullptr) watchdog_->Progress(expected.where);
    // The tone log keeps only the latest tones of a long run: the ones this
    // key drew are the last of those it holds.
    const ToneLog& log = host_->record().tones();
    const std::uint64_t so_far = TonesSoFar(log);
    const std::vector<Tone>& held = log.held();
    const std::vector<Tone> heard(held.end() - static_cast<std::ptrdiff_t>(so_far - tones_heard_), held.end());
    tones_heard_ = so_far;
    if (!failure_.empty()) return;
    if (heard != expected.tones) {
      failure_ = "key " + std::to_string(keys_checked_) + " (" + expected.key_line + ") in " + expected.where +
                 ": heard " + Describe(heard) + ", expected " + Describe(expected.tones);
    } else if (!ShowsWhat(expected.shows, console)) {
      failure_ = "key " + std::to_string(keys_checked_) + " (" + expected.key_line + ") in " + expected.where +
                 ": the display does not show " + ShowsName(expected.shows);
    } else if (measure_at_.count(keys_checked_) != 0) {
      const std::size_t recorded =
          host_->tones().capacity() * sizeof(Tone) + host_->simulated_printer()->output().capacity();
      heap_samples_.push_back(LiveHeapBytes() - recorded);
    }
  }

  static std::string Describe(const std::vector<Tone>& tones) {
    if (tones.empty()) return "no tone";
    std::string text;
    for (const Tone& tone : tones) {
      text += (text.empty() ? "" : ", ") + std::string("[") + std::to_string(tone.frequency_hz) + ", " +
              std::to_string(static_cast<int>(tone.ticks)) + "]";
    }
    return text;
  }

  // The heap is measured at the probe of the last key pressed.
  void MeasureHeap() { measure_at_.insert(static_cast<int>(expected_.size())); }

  // Every named key, every code and every scan code the menu does not take.
  void SweepTheMenu() {
    for (const std::string& name : keys_.names()) {
      const SoakKey key = Named(name);
      if (!ActsInMenu(key.key)) Press("the menu", key, {kErrorBeep});
    }
    for (int n = 0; n < 256; ++n) {
      if (!ActsInMenu(Code(n).key)) Press("the menu", Code(n), {kErrorBeep});
      if (!ActsInMenu(Scan(n).key)) Press("the menu", Scan(n), {kErrorBeep});
    }
  }

  void Refusals(const char* where, bool (*acts)(const KeyString&), Tone tone, int most) {
    for (int n = keys_.Below(most + 1); n > 0; --n) Press(where, keys_.AnyExcept(acts), {tone});
  }

  void MenuRefusals() { Refusals("the menu", &ActsInMenu, kErrorBeep, 4); }
  void PageRefusals(const char* where) { Refusals(where, &ActsOnAPage, kErrorBeep, 3); }

  SoakKey Space() { return keys_.OneOf({Named("Space"), Code(keys::kSpace)}); }
  SoakKey Esc() { return keys_.OneOf({Named("Esc"), Named("Escape"), Code(keys::kEsc)}); }
  SoakKey Function(int n) {
    return keys_.OneOf({Named("F" + std::to_string(n)), Scan(keys::kScanF1 + n - 1)});
  }

  // Space on some of the pages, then ESC, or space on every page.
  void VisitInstructions() {
    Press("the menu", Function(1), {}, Shows::kInstructions);
    const int pages = keys_.Below(kPagedWaits + 1);
    for (int page = 1; page <= pages; ++page) {
      PageRefusals("a paged screen");
      Press("a paged screen", Space(), {}, page == kPagedWaits ? Shows::kMenu : Shows::kAnything);
    }
    if (pages == kPagedWaits) return;
    PageRefusals("a paged screen");
    Press("a paged screen", Esc(), {}, Shows::kMenu);
  }

  // Random editing, Enter, random keys in the sampler, ESC.
  void VisitSampler() {
    Press("the menu", Function(2), {}, Shows::kEditor);
    EditorModel editor;
    for (int n = keys_.Below(120); n > 0; --n) {
      const SoakKey key = keys_.AnyExcept(&EndsTheEdit);
      Press("the line editor", key, editor.Take(key.key));
    }
    Press("the line editor", keys_.OneOf({Named("Enter"), Named("Return"), Code(keys::kEnter)}), {}, Shows::kSampler);
    for (int n = keys_.Below(40); n > 0; --n) {
      const SoakKey key = keys_.AnyExcept(&LeavesTheSampler);
      Press("the sampler", key, key.key.extended() ? std::vector<Tone>{} : std::vector<Tone>{kErrorBeep});
    }
    Press("the sampler", Esc(), {}, Shows::kMenu);
  }

  std::string AnyFault() {
    constexpr std::array<const char*, 4> kFaults = {"timeout", "fault", "paper-out", "io-error"};
    return kFaults[static_cast<std::size_t>(keys_.Below(4))];
  }

  // ESC at the prompt, or printing: on a ready printer, or on one that fails
  // part-way, then retries that fail again or succeed, or ESC.
  void VisitColorList() {
    Press("the menu", Function(3), {}, Shows::kList);
    PageRefusals("the colour list");
    if (keys_.OneIn(4)) return Press("the colour list", Esc(), {}, Shows::kMenu);
    if (keys_.OneIn(3)) {
      Line("printer ready");
      return Press("the colour list", Space(), {}, Shows::kMenu);
    }
    Line("printer " + AnyFault() + " after " + std::to_string(keys_.Below(kFewerCharactersThanTheList)));
    Press("the colour list", Space(), {kPrinterAlarm}, Shows::kList);
    for (;;) {
      PageRefusals("the printer branch");
      switch (keys_.Below(3)) {
        case 0: return Press("the printer branch", Esc(), {}, Shows::kMenu);
        case 1: Line("printer ready"); return Press("the printer branch", Space(), {}, Shows::kMenu);
        default:
          // Every printer statement sends at least two characters.
          Line("printer " + AnyFault() + " after " + std::to_string(keys_.Below(2)));
          Press("the printer branch", Space(), {kPrinterAlarm}, Shows::kList);
      }
    }
  }

  KeySource keys_;
  std::string script_;
  std::vector<ScriptCommand> commands_;
  ScriptCommand check_;
  std::vector<Expectation> expected_;
  int visits_ = 0;
  std::set<int> measure_at_;

  // While the program runs.
  HeadlessHost* host_ = nullptr;
  Watchdog* watchdog_ = nullptr;
  std::uint64_t tones_heard_ = 0;
  int keys_checked_ = 0;
  std::string failure_;
  std::vector<std::size_t> heap_samples_;
};

TEST(Soak, RandomKeysThroughEveryScreenAndPrinterFaults) {
  const unsigned seed = EnvNumber("EGACOLORS_SOAK_SEED", kDefaultSeed);
  const int visits = static_cast<int>(EnvNumber("EGACOLORS_SOAK_VISITS", kDefaultVisits));
  const long keys = static_cast<long>(EnvNumber("EGACOLORS_SOAK_KEYS", 0));
  ASSERT_GT(visits, kWarmUpVisits) << "the heap is measured after the warm-up and again at the end";

  Soak soak(seed);
  soak.Build(visits, keys);
  std::printf("soak: seed %u, %d visits, %ld keys (EGACOLORS_SOAK_SEED, EGACOLORS_SOAK_VISITS, EGACOLORS_SOAK_KEYS)\n",
              seed, soak.visits(), soak.keys_pressed());
  const ProgramResult result = soak.Run();

  EXPECT_EQ(soak.failure(), "") << "seed " << seed;
  EXPECT_EQ(result.status, 0) << "seed " << seed << ": " << result.fatal_message;
  ASSERT_EQ(soak.heap_samples().size(), 2u) << "seed " << seed;
  const std::size_t warm = soak.heap_samples()[0], end = soak.heap_samples()[1];
  EXPECT_LE(end, warm + kHeapGrowthAllowedBytes) << "seed " << seed << ": the heap grew from " << warm << " to "
                                                 << end << " bytes";
  std::printf("soak: live heap %zu bytes after the warm-up, %zu at the end\n", warm, end);
}

}  // namespace
}  // namespace ega::testing
