// What the page has in place of files and printer devices. A page writes
// no files (its picture is the canvas, its printout the paper), and its
// only printer is the simulated one that the page's switch controls. The
// shared run record and common host still name the snapshot and dump
// writers and the printer ports of the desktop; in the page these take
// their places, so that none of the desktop's file, stream and process code
// (nor libpng, which a WebAssembly build has no copy of) comes into the
// page. A snapshot's frame is made as everywhere.
#include "console/console_state.h"
#include "hosts/dump.h"
#include "hosts/printer/not_connected_port.h"
#include "hosts/printer/printer_destination.h"
#include "hosts/snapshot.h"

namespace ega {
namespace {

std::string Refused(const std::string& path) { return "cannot write " + path + ": the page writes no files"; }

}  // namespace

Frame SnapshotFrame(const Console& console) {
  Frame frame;
  RenderFrame(console, FrameOptions{.blink_visible = true, .draw_cursor = false}, frame);
  return frame;
}

std::string WritePngSnapshot(const Frame&, const std::string& path) { return Refused(path); }

std::string WriteRgbPng(const std::uint32_t*, int, int, const std::string& path) { return Refused(path); }

std::string WriteDump(const Console&, const HostRecord&, const std::string& path) { return Refused(path); }

// The page has no devices and no spooler: a printer it is not given is not
// connected.
std::unique_ptr<PrinterPort> MakePrinterPort(const std::optional<PrinterDestination>&, ProblemSink problems) {
  return std::make_unique<NotConnectedPort>(std::move(problems));
}

}  // namespace ega
