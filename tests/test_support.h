// Helpers shared by the tests: a fresh console on a scripted host, and a
// whole program run through the headless host.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "hosts/headless/headless_host.h"

namespace ega::testing {

// A check run when the program's polls reach its place in a script.
ScriptCommand ProbeCommand(std::function<void(const Console&)> probe);

// A headless host that runs the probes of its script.
class ProbingHost : public HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;

 protected:
  void Checkpoint(std::int64_t number, const Console& console) override;
};

// A fresh console bound to a headless host with `script`, for one test case.
class ConsoleFixture {
 public:
  explicit ConsoleFixture(std::string_view script = "", ConsoleOptions options = {});
  // A script with probes, such as ScriptedRun().Script(...).Probe(...).commands().
  explicit ConsoleFixture(std::vector<ScriptCommand> script, ConsoleOptions options = {});
  Console& console() { return scoped_.console(); }
  HeadlessHost& host() { return host_; }

 private:
  ProbingHost host_;
  ScopedConsole scoped_;
};

// A program run through the headless host: script lines and probes, run in order.
class ScriptedRun {
 public:
  ScriptedRun& Script(std::string_view text);
  ScriptedRun& Probe(std::function<void(const Console&)> probe);
  ProgramResult Run(void (*program)(), ConsoleOptions options = {});
  const std::vector<ScriptCommand>& commands() const { return commands_; }
  const HeadlessHost& host() const { return *host_; }

 private:
  std::vector<ScriptCommand> commands_;
  std::unique_ptr<ProbingHost> host_;
};

// The characters of a text-mode row, columns first to last.
std::string RowText(const Console& console, int row, int first = 1, int last = 80);

}  // namespace ega::testing
