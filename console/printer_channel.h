// The printer channel: its own column on a line 80 wide, the item-fits rule,
// and CR LF line ends. No rows, no colours, no scrolling.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/host.h"

namespace ega {

class PrinterChannel {
 public:
  static constexpr int kWidth = 80;

  int column() const { return column_; }

  // Each of these raises a ConsoleError when the port refuses a byte; the
  // bytes sent before it are not taken back.
  void SendItem(PrinterPort& port, std::string_view item);
  void SendChars(PrinterPort& port, std::string_view chars);
  void SendLineEnd(PrinterPort& port);

 private:
  void SendChar(PrinterPort& port, std::uint8_t code);
  void SendByte(PrinterPort& port, std::uint8_t byte);

  int column_ = 1;  // kWidth + 1 after a character in the last column
};

}  // namespace ega
