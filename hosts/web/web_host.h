// The host in a web page (the program compiled to WebAssembly): the picture
// on the page's canvas, keys from the page's keyboard events, tones through
// Web Audio, the colour list on the page's paper, the browser's clock. The
// program keeps its blocking loops; every wait suspends it (Asyncify) and
// hands the browser back its event loop until the moment comes or an event
// arrives. The printer is simulated, taken off line by the page's printer
// switch. When the program ends the page keeps its last picture and offers
// to start it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common_host.h"
#include "hosts/sharp_scaler.h"

namespace ega {

class WebHost : public CommonHost {
 public:
  // A host for one run of the program on the page.
  WebHost();
  ~WebHost() override = default;

 protected:
  double Clock() override;
  void PumpEvents(const EventTarget& target) override;
  void SleepUntil(double seconds, const EventTarget& target) override;
  void ShowFrame(const Frame& frame) override;
  void StartTone(const Tone& tone) override;
  void ShowEnded(int status) override;
  // The last picture stays until the visitor starts the program again.
  void AfterProgram() override;
  void Tick(double now_seconds) override;

 private:
  void Handle(int event, const EventTarget& target);
  // The printer does what the page's switch says.
  void FollowPrinterSwitch();
  // The bytes the printer took since the last time, onto the page's paper.
  void SendPrintedBytes();
  // The screen's text to the page's copy of it, when it changed.
  void ShowScreenText(const FrameText& frame_text);
  // The picture at the size the page's display canvas has in device
  // pixels, sharp: only the rows that changed, or all of it at a new size.
  void ShowOnDisplay(const Frame& frame);
  // Which attribute the display leaves clear over its backdrop, from what
  // the frame to be shown changes (SoleRecoloured).
  void ChooseClearAttribute(int recoloured);

  std::vector<std::uint32_t> rgba_;  // the picture as the canvas takes it, kRgba8888
  std::unique_ptr<Frame> shown_;     // the frame last shown, drawn again when the display's size changes
  SharpScaler display_scaler_{kRgba8888};
  std::vector<std::uint32_t> display_pixels_;  // the display canvas's picture, kRgba8888
  int last_recoloured_ = -1;                   // what the frame last shown changed, as SoleRecoloured tells
  int backdrop_rgb_ = -1;                      // the backdrop's colour, 0xRRGGBB; -1 before it has one
  std::uint64_t printed_bytes_sent_ = 0;  // of all the bytes the printer took
  std::unique_ptr<FrameText> screen_text_frame_;  // the text grid the page's copy shows
  std::string screen_text_;                        // and that text
  std::int64_t refusals_announced_ = 0;
};

}  // namespace ega
