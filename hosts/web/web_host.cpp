#include "hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "hosts/packed_pixels.h"
#include "hosts/printer/simulated_printer.h"
#include "hosts/script/script.h"
#include "hosts/web/page_keys.h"
#include "hosts/web/page_text.h"

// ---- The page's side (hosts/web/page.js) -------------------------------------
// What the host asks of the page, each a call into its `EgaPage` object.

// The next event, or kNoEvent: a key string (see EncodedKey), the printer
// switch moved, or the visitor asked to start the program again.
EM_JS(int, page_next_event, (), { return EgaPage.nextEvent(); });
EM_JS(int, page_has_event, (), { return EgaPage.hasEvent() ? 1 : 0; });
// Hands the browser its event loop back for `ms`, or until an event arrives.
EM_ASYNC_JS(void, page_sleep, (double ms), { await EgaPage.sleep(ms); });
EM_JS(void, page_show_frame, (const void* rgba, int width, int height), {
  EgaPage.showFrame(rgba, width, height);
});
// The display canvas: its size in device pixels (0 while it has none), a
// new size for its picture, and rows [first, first + count) of that picture.
EM_JS(int, page_display_width, (), { return EgaPage.displayWidth(); });
EM_JS(int, page_display_height, (), { return EgaPage.displayHeight(); });
EM_JS(void, page_resize_display, (int width, int height), { EgaPage.resizeDisplay(width, height); });
EM_JS(void, page_draw_display_rows, (const void* rgba, int width, int first, int count), {
  EgaPage.drawDisplayRows(rgba, width, first, count);
});
// The colour under the display canvas's clear pixels, 0xRRGGBB.
EM_JS(void, page_show_backdrop, (int rgb), { EgaPage.showBackdrop(rgb); });
EM_JS(void, page_start_tone, (int frequency_hz, double seconds), { EgaPage.startTone(frequency_hz, seconds); });
EM_JS(void, page_print, (const char* utf8, int length), { EgaPage.print(UTF8ToString(utf8, length)); });
EM_JS(void, page_show_ended, (int status), { EgaPage.showEnded(status); });
EM_JS(void, page_printer_choice, (char* name, int size), { stringToUTF8(EgaPage.printerChoice(), name, size); });
// The screen's text changed; `alarm` when the printer refused to print since
// the text changed last.
EM_JS(void, page_show_text, (const char* utf8, int length, int alarm), {
  EgaPage.showText(UTF8ToString(utf8, length), alarm !== 0);
});

namespace ega {
namespace {

// The events of page.js, beside the key strings (0 and up); a new size of
// the display canvas asks for the picture drawn again at that size.
constexpr int kNoEvent = -1;
constexpr int kPrinterSwitched = -2;
constexpr int kStartAgain = -3;
constexpr int kDisplayResized = -4;

// A key string as one number for the page: the character code of a
// one-character key, 256 and the scan code of an extended one.
constexpr int kExtendedKeyBase = 256;

int EncodedKey(const KeyString& key) {
  if (key.empty()) return kNoEvent;
  return key.extended() ? kExtendedKeyBase + key.scan() : key.code();
}

KeyString DecodedKey(int event) {
  return event >= kExtendedKeyBase ? KeyString::Extended(static_cast<std::uint8_t>(event - kExtendedKeyBase))
                                   : KeyString::Char(static_cast<std::uint8_t>(event));
}

// The modifier bits page.js sends with a key.
enum ModifierBit { kShiftBit = 1, kCtrlBit = 2, kAltBit = 4, kAltGraphBit = 8, kMetaBit = 16, kTextSelectedBit = 32 };

// Printed bytes as the paper shows them: the printable characters of code
// page 437, and the line ends, tabs and form feeds that lay them out; a
// printer prints nothing for the other control codes.
std::string PaperText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == '\r' || byte == '\n' || byte == '\t' || byte == '\f' || (byte >= 32 && byte < 127)) {
      text.push_back(c);
    } else if (byte >= 128) {
      text += Cp437ToUtf8(std::string_view(&c, 1));
    }
  }
  return text;
}

// The page's simulated printer, which also counts the bytes it refused, so
// that the page can tell the screen's alarm from its other changes.
class PagePrinter final : public SimulatedPrinter {
 public:
  Status Write(std::uint8_t byte) override {
    const Status status = SimulatedPrinter::Write(byte);
    if (status != Status::kReady) ++refusals_;
    return status;
  }
  std::int64_t refusals() const { return refusals_; }

 private:
  std::int64_t refusals_ = 0;
};

// What a frame changes from the one before: nothing (kUnchanged), only the
// colour of one attribute (that attribute), or more (kMoreChanged).
constexpr int kUnchanged = -2;
constexpr int kMoreChanged = -1;

int SoleRecoloured(const Frame& last, const Frame& next) {
  int recoloured = kUnchanged;
  for (int i = 0; i < kAttributeCount; ++i) {
    if (next.palette[i] == last.palette[i]) continue;
    if (recoloured != kUnchanged) return kMoreChanged;
    recoloured = i;
  }
  const bool same_pixels = std::memcmp(next.attributes.data(), last.attributes.data(), next.attributes.size()) == 0;
  return same_pixels ? recoloured : kMoreChanged;
}

// The canvas takes colours as they are, not premultiplied by their alpha.
void Unpremultiply(std::uint32_t* pixels, std::size_t count) {
  for (std::uint32_t* pixel = pixels; pixel != pixels + count; ++pixel) {
    const std::uint32_t alpha = *pixel >> 24;
    if (alpha == 0 || alpha == 0xFF) continue;
    std::uint32_t color = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
      color |= std::min<std::uint32_t>(((*pixel >> shift & 0xFF) * 0xFF + alpha / 2) / alpha, 0xFF) << shift;
    }
    *pixel = color;
  }
}

HostSettings PageSettings() {
  return HostSettings{.script = {}, .exit_files = {}, .printer = std::make_unique<PagePrinter>()};
}

}  // namespace

// The page has no monitor of its own to ask for its refresh rate.
WebHost::WebHost()
    : CommonHost(PageSettings(), Timing::kReal, kUsualRefreshHz),
      rgba_(static_cast<std::size_t>(kPixelWidth) * kPixelHeight) {
  FollowPrinterSwitch();
}

double WebHost::Clock() { return emscripten_get_now() / 1000.0; }

// ---- Events ----------------------------------------------------------------

void WebHost::PumpEvents(const EventTarget& target) {
  for (int event = page_next_event(); event != kNoEvent; event = page_next_event()) Handle(event, target);
}

void WebHost::SleepUntil(double seconds, const EventTarget& target) {
  const double remaining_ms = (seconds - Clock()) * 1000.0;
  if (remaining_ms > 0.0 && page_has_event() == 0) page_sleep(remaining_ms);
  PumpEvents(target);
}

void WebHost::Handle(int event, const EventTarget& target) {
  switch (event) {
    case kPrinterSwitched:
      FollowPrinterSwitch();
      break;
    case kDisplayResized:
      if (shown_) ShowOnDisplay(*shown_);
      break;
    case kStartAgain:
      if (program_ended()) Dismiss();
      break;
    default:
      // Keys reach a program that is still running; a full type-ahead
      // buffer drops them, as the PC's does.
      if (target.keys != nullptr && event >= 0) target.keys->Push(DecodedKey(event));
      break;
  }
}

void WebHost::FollowPrinterSwitch() {
  std::array<char, 32> name{};
  page_printer_choice(name.data(), static_cast<int>(name.size()));
  if (const std::optional<PrinterPort::Status> status = PrinterStatusFromName(name.data())) {
    simulated_printer()->Set(*status);
  }
}

// ---- Picture, sound, paper ---------------------------------------------------

// The picture first, then its text for the page's copy, which the first
// picture does not wait for.
void WebHost::ShowFrame(const Frame& frame) {
  PackFrame(frame, kRgba8888, rgba_.data());
  page_show_frame(rgba_.data(), kPixelWidth, kPixelHeight);
  ShowScreenText(frame.text);
  ChooseClearAttribute(shown_ ? SoleRecoloured(*shown_, frame) : kMoreChanged);
  if (shown_) {
    *shown_ = frame;
  } else {
    shown_ = std::make_unique<Frame>(frame);
  }
  ShowOnDisplay(frame);
}

void WebHost::ShowOnDisplay(const Frame& frame) {
  const int width = std::max(page_display_width(), 0);
  const int height = std::max(page_display_height(), 0);
  if (width != display_scaler_.width() || height != display_scaler_.height()) {
    display_scaler_.Resize(width, height);
    display_pixels_.assign(static_cast<std::size_t>(width) * height, 0);
    page_resize_display(width, height);
  }
  if (width == 0 || height == 0) return;
  const int clear = display_scaler_.clear_attribute();
  for (const RowSpan& rows : display_scaler_.Scale(frame, display_pixels_.data(), width)) {
    std::uint32_t* drawn = display_pixels_.data() + static_cast<std::size_t>(rows.first) * width;
    if (clear >= 0) Unpremultiply(drawn, static_cast<std::size_t>(rows.count) * width);
    page_draw_display_rows(display_pixels_.data(), width, rows.first, rows.count);
  }
  if (clear < 0) return;
  const Rgb& color = frame.palette[clear];
  const int rgb = color.red << 16 | color.green << 8 | color.blue;
  if (rgb != backdrop_rgb_) page_show_backdrop(rgb);
  backdrop_rgb_ = rgb;
}

// Once two frames in a row have changed nothing but the colour of the same
// attribute (as the title's background steps), that attribute's pixels are
// left clear on the display, over a backdrop of its colour, so that each
// such step repaints the backdrop alone; any other change shows every
// colour on the display again.
void WebHost::ChooseClearAttribute(int recoloured) {
  if (recoloured == kUnchanged) return;
  if (recoloured != display_scaler_.clear_attribute()) {
    display_scaler_.SetClearAttribute(recoloured == last_recoloured_ ? recoloured : -1);
  }
  last_recoloured_ = recoloured;
}

void WebHost::ShowScreenText(const FrameText& frame_text) {
  if (screen_text_frame_ && SameScreenText(*screen_text_frame_, frame_text)) return;
  screen_text_frame_ = std::make_unique<FrameText>(frame_text);
  screen_text_ = ScreenText(frame_text);
  const std::int64_t refusals = static_cast<const PagePrinter*>(simulated_printer())->refusals();
  const bool alarm = refusals > refusals_announced_;
  refusals_announced_ = refusals;
  page_show_text(screen_text_.data(), static_cast<int>(screen_text_.size()), alarm ? 1 : 0);
}

void WebHost::StartTone(const Tone& tone) { page_start_tone(tone.frequency_hz, tone.DurationSeconds()); }

void WebHost::Tick(double) { SendPrintedBytes(); }

// The bytes printed since the last time, of those the printer still holds.
void WebHost::SendPrintedBytes() {
  const SimulatedPrinter& printer = *simulated_printer();
  const std::uint64_t taken = printer.held_from() + printer.output().size();
  if (taken == printed_bytes_sent_) return;
  const std::uint64_t from = std::max(printed_bytes_sent_, printer.held_from());
  const std::string text = PaperText(std::string_view(printer.output()).substr(from - printer.held_from()));
  printed_bytes_sent_ = taken;
  if (!text.empty()) page_print(text.data(), static_cast<int>(text.size()));
}

// ---- The end ---------------------------------------------------------------

void WebHost::ShowEnded(int status) {
  SendPrintedBytes();
  page_show_ended(status);
}

void WebHost::AfterProgram() { WaitForDismissal(); }

}  // namespace ega

// The key string of a key pressed on the page, as EncodedKey gives it, or
// -1 for a key the program does not see (the page then leaves it to the
// browser). Called from the page's key handler, while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE int egacolors_page_key(const char* key, const char* code, int modifiers) {
  using namespace ega;
  const BrowserKey pressed{.key = key,
                           .code = code,
                           .held = {.shift = (modifiers & kShiftBit) != 0,
                                    .ctrl = (modifiers & kCtrlBit) != 0,
                                    .alt = (modifiers & kAltBit) != 0,
                                    .alt_graph = (modifiers & kAltGraphBit) != 0,
                                    .meta = (modifiers & kMetaBit) != 0},
                           .text_selected = (modifiers & kTextSelectedBit) != 0};
  return EncodedKey(PageKeyString(pressed));
}

// The numbers that page.js and this host exchange, as JSON, which the page
// reads at start-up: the events beside the key strings and the bits of
// egacolors_page_key, written down here alone.
extern "C" EMSCRIPTEN_KEEPALIVE const char* egacolors_page_protocol() {
  using namespace ega;
  struct Number {
    const char* name;
    int value;
  };
  static constexpr Number kNumbers[] = {
      {"noEvent", kNoEvent},      {"printerSwitched", kPrinterSwitched}, {"startAgain", kStartAgain},
      {"displayResized", kDisplayResized},
      {"shift", kShiftBit},       {"ctrl", kCtrlBit},                    {"alt", kAltBit},
      {"altGraph", kAltGraphBit}, {"meta", kMetaBit},                    {"textSelected", kTextSelectedBit},
  };
  static const std::string protocol = [] {
    std::string json;
    for (const Number& number : kNumbers) {
      json += json.empty() ? "{" : ",";
      json += "\"" + std::string(number.name) + "\":" + std::to_string(number.value);
    }
    return json + "}";
  }();
  return protocol.c_str();
}
