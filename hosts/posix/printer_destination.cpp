/*
 * Turns the user's choice of printer into a port in three steps: ChoosePrinter picks the text from
 * the option or the environment, ParsePrinterDestination reads it as a spooler queue or a path,
 * and MakePrinterPort builds the port that matches. Having no choice is a success with an empty
 * optional, kept apart from a choice that fails to parse.
 */
#include "hosts/posix/printer_destination.h"

#include "hosts/posix/device_port.h"
#include "hosts/printer/not_connected_port.h"
#include "hosts/posix/spooler_port.h"
#include "hosts/script/quoted.h"

namespace ega {
namespace {

constexpr std::string_view kSpooler = "lp";
constexpr std::string_view kSpoolerQueuePrefix = "lp:";

}  // namespace

Expected<PrinterDestination> ParsePrinterDestination(std::string_view text) {
  if (text.empty()) return Failure{"needs a destination: a device or file path, lp, or lp:QUEUE"};
  if (text == kSpooler) return PrinterDestination{PrinterDestination::Kind::kSpooler, ""};
  // Only the exact text lp or the prefix lp: means the spooler, so lpr or lp0 is taken as a path.
  if (!text.starts_with(kSpoolerQueuePrefix)) return PrinterDestination{PrinterDestination::Kind::kDevice, std::string(text)};
  const std::string_view queue = text.substr(kSpoolerQueuePrefix.size());
  if (!SpoolerPort::IsValidQueueName(queue)) {
    return Failure{Quoted(queue) +
                   " is not a print queue name (1 to 127 characters, no blanks, / \\ # or quotes, not starting with -)"};
  }
  return PrinterDestination{PrinterDestination::Kind::kSpooler, std::string(queue)};
}

Expected<std::optional<PrinterDestination>> ChoosePrinter(std::string_view option_value,
                                                          const char* environment_value) {
  const bool from_option = !option_value.empty();
  // A null environment value becomes empty text here, since a string_view may not be made from a
  // null pointer.
  const std::string_view text = from_option ? option_value : environment_value != nullptr ? environment_value : "";
  if (text.empty()) return std::optional<PrinterDestination>();
  Expected<PrinterDestination> parsed = ParsePrinterDestination(text);
  if (parsed) return std::optional<PrinterDestination>(std::move(*parsed));
  // Only one source is looked at, so a bad option is reported as such and does not fall back to
  // the environment.
  const std::string source = from_option ? "--printer" : kPrinterEnvironmentVariable;
  return Failure{source + ": " + parsed.message()};
}

std::unique_ptr<PrinterPort> MakePrinterPort(const std::optional<PrinterDestination>& destination,
                                             ProblemSink problems) {
  if (!destination) return std::make_unique<NotConnectedPort>(std::move(problems));
  if (destination->kind == PrinterDestination::Kind::kSpooler) {
    return std::make_unique<SpoolerPort>(destination->target, SpoolerPortOptions{.problems = std::move(problems)});
  }
  return std::make_unique<DevicePort>(destination->target, DevicePortOptions{.problems = std::move(problems)});
}

}  // namespace ega
