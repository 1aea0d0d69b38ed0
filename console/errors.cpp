/*
 * Maps each error number to fixed text, which the fatal exception also hands to runtime_error as
 * its what() string.
 */
#include "console/errors.h"

namespace ega {

const char* ErrorMessage(ErrorNumber number) {
  switch (number) {
    case ErrorNumber::kNone: return "No error";
    case ErrorNumber::kIllegalFunctionCall: return "Illegal function call";
    case ErrorNumber::kOverflow: return "Overflow";
    case ErrorNumber::kResumeWithoutError: return "RESUME without error";
    case ErrorNumber::kDeviceTimeout: return "Device timeout";
    case ErrorNumber::kDeviceFault: return "Device fault";
    case ErrorNumber::kOutOfPaper: return "Out of paper";
    case ErrorNumber::kDeviceIoError: return "Device I/O error";
  }
  // Reached only by a value with no enumerator, such as 7 cast to the type; without a default
  // label, compilers can warn of an unhandled one.
  return "Unprintable error";
}

FatalConsoleError::FatalConsoleError(ErrorNumber number)
    : std::runtime_error(ErrorMessage(number)), number_(number) {}

}  // namespace ega
