#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace ega::testing {
namespace {

// A probe the running test made: its check, what the failure names it by,
// and what became of it.
struct ProbeRecord {
  ProbeCheck check;
  std::string label;
  std::source_location where;
  bool given = false;  // to a probing host, whose script it is in
};

// The probes of the running test, by checkpoint number; emptied as each test
// starts.
std::vector<ProbeRecord>& Probes() {
  static std::vector<ProbeRecord> probes;
  return probes;
}

// "the probe "drawing page"" or "a probe".
std::string Naming(const ProbeRecord& record) {
  return record.label.empty() ? "a probe" : "the probe \"" + record.label + "\"";
}

// Ends the test process when a test runs far longer than any test should: a
// program that never polls again reaches none of its probes, and must fail
// its test rather than stall the whole run. An alarm rather than a thread,
// so that a test that forks forks a process of one thread, and a child
// (which inherits no alarm) cannot start with a lock a second thread held.
class HangGuard {
 public:
  static constexpr unsigned kLimitSeconds = 300;

  static void Start(const std::string& test) {
    std::snprintf(message_, sizeof message_, "%s has run for %u s without ending: the program under test hangs\n",
                  test.c_str(), kLimitSeconds);
    std::signal(SIGALRM, &Expired);
    alarm(kLimitSeconds);
  }

  static void Stop() { alarm(0); }

 private:
  static void Expired(int) {
    const ssize_t written = write(STDERR_FILENO, message_, std::strlen(message_));
    (void)written;
    std::abort();
  }

  static inline char message_[512] = "";
};

// Gives each test an empty list of probes and a time limit, and fails it for
// any probe it made that never went into a probing host's script. A probe
// that did is answered for by that host.
class ProbeListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo& test) override {
    Probes().clear();
    HangGuard::Start(std::string(test.test_suite_name()) + "." + test.name());
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    HangGuard::Stop();
    for (const ProbeRecord& record : Probes()) {
      if (record.given) continue;
      ADD_FAILURE_AT(record.where.file_name(), static_cast<int>(record.where.line()))
          << Naming(record)
          << " made here was never put into the script of a host that runs "
             "probes";
    }
    Probes().clear();
  }
};

[[maybe_unused]] const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProbeListener);
  return true;
}();

}  // namespace

ScriptCommand ProbeCommand(ProbeCheck probe, std::string_view label, std::source_location where) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::kCheckpoint;
  command.count = static_cast<std::int64_t>(Probes().size());
  Probes().push_back({std::move(probe), std::string(label), where});
  return command;
}

ProbingHost::ProbingHost(std::vector<ScriptCommand> script, HeadlessOptions options)
    : ProbingHost(PlacesOf(script), std::move(script), std::move(options)) {}

ProbingHost::ProbingHost(std::vector<Place> places, std::vector<ScriptCommand>&& script, HeadlessOptions options)
    : HeadlessHost(std::move(script), std::move(options)), places_(std::move(places)) {
  for (const Place& place : places_) {
    if (static_cast<std::size_t>(place.number) < Probes().size()) Probes()[place.number].given = true;
  }
}

std::vector<ProbingHost::Place> ProbingHost::PlacesOf(const std::vector<ScriptCommand>& script) {
  std::vector<Place> places;
  std::int64_t keys = 0;
  for (const ScriptCommand& command : script) {
    if (command.kind == ScriptCommand::Kind::kKeys)
      keys += static_cast<std::int64_t>(command.keys.size()) * command.repeat;
    if (command.kind == ScriptCommand::Kind::kCheckpoint) places.push_back({command.count, keys});
  }
  return places;
}

void ProbingHost::Checkpoint(std::int64_t number, const Console& console) {
  while (next_place_ < places_.size() && places_[next_place_].number != number) ++next_place_;
  if (next_place_ < places_.size()) places_[next_place_++].reached = true;
  if (number < 0 || static_cast<std::size_t>(number) >= Probes().size()) {
    ADD_FAILURE() << "checkpoint " << number << " belongs to no probe of this test";
    return;
  }
  Probes()[static_cast<std::size_t>(number)].check(console);
}

// One failure for each probe with places left unreached, at the first of them:
// a script may put one probe at many places, and a run that stopped early
// misses every place after it.
ProbingHost::~ProbingHost() {
  std::map<std::int64_t, std::vector<std::size_t>> missed;  // places by checkpoint number
  for (std::size_t at = 0; at < places_.size(); ++at) {
    if (!places_[at].reached) missed[places_[at].number].push_back(at);
  }
  for (const auto& [number, places] : missed) {
    if (static_cast<std::size_t>(number) >= Probes().size()) continue;
    const ProbeRecord& record = Probes()[static_cast<std::size_t>(number)];
    const Place& first = places_[places.front()];
    ::testing::Message others;
    if (places.size() > 1) others << " (and " << places.size() - 1 << " later places of the same probe)";
    ADD_FAILURE_AT(record.where.file_name(), static_cast<int>(record.where.line()))
        << Naming(record)
        << " made here was never reached: the program stopped polling before "
           "probe "
        << places.front() + 1 << " of the " << places_.size() << " in its script, which follows the script's first "
        << first.keys_before << " keys" << others;
  }
}

ConsoleFixture::ConsoleFixture(std::string_view script, ConsoleOptions options)
    : host_(ParseScript(script, "test")), scoped_(host_, options) {}

ConsoleFixture::ConsoleFixture(std::vector<ScriptCommand> script, ConsoleOptions options)
    : host_(std::move(script)), scoped_(host_, options) {}

ScriptedRun& ScriptedRun::Script(std::string_view text) {
  for (ScriptCommand& command : ParseScript(text, "test")) commands_.push_back(std::move(command));
  return *this;
}

ScriptedRun& ScriptedRun::Probe(ProbeCheck probe, std::string_view label, std::source_location where) {
  commands_.push_back(ProbeCommand(std::move(probe), label, where));
  return *this;
}

ProgramResult ScriptedRun::Run(void (*program)(), ConsoleOptions options) {
  host_ = std::make_unique<ProbingHost>(commands_);
  return RunConsoleProgram(*host_, options, program);
}

std::string RowText(const Console& console, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column)
    text.push_back(static_cast<char>(console.screen.cell(row, column).code));
  return text;
}

}  // namespace ega::testing
