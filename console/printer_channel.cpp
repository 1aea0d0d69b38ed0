/*
 * Passes text to a printer port byte by byte, wrapping full lines; a refused byte leaves SendByte
 * as a ConsoleError, so column_ counts only accepted bytes.
 */
#include "console/printer_channel.h"

#include "console/errors.h"
#include "console/text_screen.h"

namespace ega {
namespace {

ErrorNumber ErrorFor(PrinterPort::Status status) {
  switch (status) {
    case PrinterPort::Status::kNotReady: return ErrorNumber::kDeviceTimeout;
    case PrinterPort::Status::kWriteFault: return ErrorNumber::kDeviceFault;
    case PrinterPort::Status::kOutOfPaper: return ErrorNumber::kOutOfPaper;
    case PrinterPort::Status::kReady:
    case PrinterPort::Status::kOtherFailure: break;
  }
  return ErrorNumber::kDeviceIoError;
}

}  // namespace

void PrinterChannel::SendItem(PrinterPort& port, std::string_view item) {
  // At column 75 six characters still fit, while seven start a new line; an item over 80 long
  // wraps in SendChar.
  if (ItemNeedsLineEnd(static_cast<int>(item.size()), column_, kWidth)) SendLineEnd(port);
  SendChars(port, item);
}

void PrinterChannel::SendChars(PrinterPort& port, std::string_view chars) {
  for (char c : chars) SendChar(port, static_cast<std::uint8_t>(c));
}

void PrinterChannel::SendLineEnd(PrinterPort& port) {
  SendByte(port, 13);
  // Set between the two bytes, so column_ is right even if the line feed fails.
  column_ = 1;
  SendByte(port, 10);
}

void PrinterChannel::SendChar(PrinterPort& port, std::uint8_t code) {
  // The 80th character leaves column_ at 81; the line end waits for the next code, even a 13 or
  // 10.
  if (column_ > kWidth) SendLineEnd(port);
  SendByte(port, code);
  if (code == 13) {
    column_ = 1;
  } else if (code != 10) {
    column_ += 1;
  }
}

void PrinterChannel::SendByte(PrinterPort& port, std::uint8_t byte) {
  const PrinterPort::Status status = port.Write(byte);
  if (status != PrinterPort::Status::kReady) throw ConsoleError{ErrorFor(status)};
}

}  // namespace ega
