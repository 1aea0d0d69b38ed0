#include "tests/test_support.h"

namespace ega::testing {
namespace {

// Every probe made so far, by checkpoint number.
std::vector<std::function<void(const Console&)>>& Probes() {
  static std::vector<std::function<void(const Console&)>> probes;
  return probes;
}

}  // namespace

ScriptCommand ProbeCommand(std::function<void(const Console&)> probe) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::kCheckpoint;
  command.count = static_cast<std::int64_t>(Probes().size());
  Probes().push_back(std::move(probe));
  return command;
}

void ProbingHost::Checkpoint(std::int64_t number, const Console& console) {
  Probes().at(static_cast<std::size_t>(number))(console);
}

ConsoleFixture::ConsoleFixture(std::string_view script, ConsoleOptions options)
    : host_(ParseScript(script, "test")), scoped_(host_, options) {}

ConsoleFixture::ConsoleFixture(std::vector<ScriptCommand> script, ConsoleOptions options)
    : host_(std::move(script)), scoped_(host_, options) {}

ScriptedRun& ScriptedRun::Script(std::string_view text) {
  for (ScriptCommand& command : ParseScript(text, "test")) commands_.push_back(std::move(command));
  return *this;
}

ScriptedRun& ScriptedRun::Probe(std::function<void(const Console&)> probe) {
  commands_.push_back(ProbeCommand(std::move(probe)));
  return *this;
}

ProgramResult ScriptedRun::Run(void (*program)(), ConsoleOptions options) {
  host_ = std::make_unique<ProbingHost>(commands_);
  return RunConsoleProgram(*host_, options, program);
}

std::string RowText(const Console& console, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text.push_back(static_cast<char>(console.screen.cell(row, column).code));
  return text;
}

}  // namespace ega::testing
