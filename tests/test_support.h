// Helpers shared by the tests: a fresh console on a scripted host, and a
// whole program run through the headless host.
//
// A probe is a check put between script lines; it runs when the program's
// polls reach its place. A probe that is never reached is a failure, not a
// skipped check: the host that played the script reports each of its probes
// that the program never got to when it is destroyed, and every probe a test
// made but gave to no host is reported when the test ends. Either report
// names the probe's label, its place in the script and the line that made it.
// A test that runs for minutes, as one whose program never polls again
// would, ends the test process with its name.
#pragma once

#include <cstdint>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_state.h"
#include "hosts/headless/headless_host.h"

namespace ega::testing {

using ProbeCheck = std::function<void(const Console&)>;

// A check run when the program's polls reach its place in a script. `label`
// says what it looks at, for the message when it is never reached.
ScriptCommand ProbeCommand(ProbeCheck probe, std::string_view label = {},
                           std::source_location where = std::source_location::current());

// A headless host that runs the probes of its script and, when destroyed,
// fails the test for each of them the program never reached.
class ProbingHost : public HeadlessHost {
 public:
  explicit ProbingHost(std::vector<ScriptCommand> script, HeadlessOptions options = {});
  ~ProbingHost() override;
  ProbingHost(const ProbingHost&) = delete;
  ProbingHost& operator=(const ProbingHost&) = delete;

 protected:
  void Checkpoint(std::int64_t number, const Console& console) override;

 private:
  // Where one of the script's probes stands, and whether this run reached it.
  struct Place {
    std::int64_t number;
    std::int64_t keys_before;  // key presses the script gives before it
    bool reached = false;
  };
  ProbingHost(std::vector<Place> places, std::vector<ScriptCommand>&& script, HeadlessOptions options);
  static std::vector<Place> PlacesOf(const std::vector<ScriptCommand>& script);

  std::vector<Place> places_;
  std::size_t next_place_ = 0;  // probes are reached in script order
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
  ScriptedRun& Probe(ProbeCheck probe, std::string_view label = {},
                     std::source_location where = std::source_location::current());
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
