#include "tests/test_support.h"

namespace ega::testing {

ConsoleFixture::ConsoleFixture(std::string_view script, ConsoleOptions options)
    : host_(ParseScript(script, "test")), scoped_(host_, options) {}

ConsoleFixture::ConsoleFixture(std::vector<ScriptCommand> script, ConsoleOptions options)
    : host_(std::move(script)), scoped_(host_, options) {}

ScriptedRun& ScriptedRun::Script(std::string_view text) {
  for (ScriptCommand& command : ParseScript(text, "test")) commands_.push_back(std::move(command));
  return *this;
}

ScriptedRun& ScriptedRun::Probe(std::function<void(const Console&)> probe) {
  ScriptCommand command;
  command.kind = ScriptCommand::Kind::kProbe;
  command.probe = std::move(probe);
  commands_.push_back(std::move(command));
  return *this;
}

ProgramResult ScriptedRun::Run(void (*program)(), ConsoleOptions options) {
  host_ = std::make_unique<HeadlessHost>(commands_);
  return RunConsoleProgram(*host_, options, program);
}

std::string RowText(const Console& console, int row, int first, int last) {
  std::string text;
  for (int column = first; column <= last; ++column) text.push_back(static_cast<char>(console.screen.cell(row, column).code));
  return text;
}

}  // namespace ega::testing
