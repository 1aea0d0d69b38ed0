#include "hosts/headless/headless_host.h"

#include <cstdio>

#include "console/console_state.h"
#include "console/errors.h"
#include "hosts/dump.h"
#include "hosts/snapshot.h"

namespace ega {

HeadlessHost::HeadlessHost(std::vector<ScriptCommand> script, HeadlessOptions options)
    : script_(std::move(script)), options_(std::move(options)) {}

void HeadlessHost::PollEvents(const Console& console, KeyBuffer& keys) {
  ++polls_;
  if (!script_.Poll(console, keys, *this)) {
    std::fprintf(stderr, "egacolors: the script ended while the program waits for a key\n");
    throw ProgramExit{3};
  }
}

void HeadlessHost::RunHostCommand(const ScriptCommand& command, const Console& console) {
  if (command.kind == ScriptCommand::Kind::kPrinter) {
    printer_.Set(command.printer_state, command.count);
  } else {
    Write(command, console);
  }
}

void HeadlessHost::Write(const ScriptCommand& command, const Console& console) {
  const std::string error = command.kind == ScriptCommand::Kind::kSnap
                                ? WritePngSnapshot(SnapshotFrame(console), command.path)
                                : WriteDump(console, HostRecord{&tones_, &printer_.output()}, command.path);
  if (error.empty()) return;
  file_error_ = error;
  std::fprintf(stderr, "egacolors: %s\n", error.c_str());
  throw ProgramExit{2};
}

void HeadlessHost::WaitUntil(double deadline_seconds, const Console&, KeyBuffer&) {
  if (deadline_seconds > now_seconds_) now_seconds_ = deadline_seconds;
}

void HeadlessHost::ProgramEnded(int, const Console& console) {
  const auto report = [this](const std::string& error) {
    if (error.empty()) return;
    file_error_ = error;
    std::fprintf(stderr, "egacolors: %s\n", error.c_str());
  };
  if (!options_.dump_on_exit.empty()) {
    report(WriteDump(console, HostRecord{&tones_, &printer_.output()}, options_.dump_on_exit));
  }
  if (!options_.snap_on_exit.empty()) report(WritePngSnapshot(SnapshotFrame(console), options_.snap_on_exit));
}

}  // namespace ega
