// The one small interface through which the console meets a real machine.
// The console asks it only at its waiting points: a poll of the keyboard, a
// full tone queue, a timed wait, and the end of the program. Everything the
// adapter decides (what a key string is, when the tone queue is full, what a
// line end does) is decided in the console, once, for every host.
#pragma once

#include <cstdint>
#include <limits>

#include "console/key_string.h"
#include "console/types.h"

namespace ega {

class Console;

// Where printer bytes go: a device, a file, a spooler, or a simulation.
class PrinterPort {
 public:
  enum class Status {
    kReady,         // the byte was taken
    kNotReady,      // the printer is off line or does not answer
    kWriteFault,    // the printer reported a fault
    kOutOfPaper,    // the printer reported paper out
    kOtherFailure,  // anything else
  };

  virtual ~PrinterPort() = default;
  // Sends one byte. Anything but kReady means it was not taken.
  virtual Status Write(std::uint8_t byte) = 0;
  // Called at every poll of the keyboard with the host's clock, so that a
  // port can end a print job once no output has come for a while.
  virtual void Idle(double now_seconds) { (void)now_seconds; }
  // The moment on the host's clock by which Idle should next be called,
  // for a host that otherwise rests until a key: infinity while no job is
  // waiting to end.
  virtual double IdleDeadline() const { return std::numeric_limits<double>::infinity(); }
  // The program is ending: finish any job in progress.
  virtual void Close() {}
};

class Host {
 public:
  virtual ~Host() = default;

  // The host's clock in seconds from an arbitrary origin: real time in a
  // window, virtual time in the headless host.
  virtual double NowSeconds() = 0;

  // A poll of the keyboard: hand the keys that arrived since the last one to
  // `keys`. Returns at once (it may yield the processor briefly). The host
  // may present a frame of `console`.
  virtual void PollEvents(const Console& console, KeyBuffer& keys) = 0;

  // Returns once NowSeconds() has reached `deadline_seconds`, buffering keys
  // and presenting frames meanwhile.
  virtual void WaitUntil(double deadline_seconds, const Console& console, KeyBuffer& keys) = 0;

  // Starts `tone` right after the tones already sounding; returns at once.
  // The console has already waited if its two-deep queue was full.
  virtual void PlayTone(const Tone& tone) = 0;

  virtual PrinterPort& Printer() = 0;

  // The program has ended with `status`, leaving `console` as its last picture.
  virtual void ProgramEnded(int status, const Console& console) {
    (void)status;
    (void)console;
  }
};

}  // namespace ega
