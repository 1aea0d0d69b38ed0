// The adapter's error numbers, and the exceptions that carry control from a
// failed statement to the error trap, back to the main menu, or out of the
// program. Errors of the adapter are values; how they travel is C++
// exceptions, so that every procedure abandoned on the way frees what it holds.
#pragma once

#include <stdexcept>
#include <string>

namespace ega {

enum class ErrorNumber : int {
  kNone = 0,
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kResumeWithoutError = 20,
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kDeviceIoError = 57,
};

// The console's message for an error number, such as "Illegal function call".
const char* ErrorMessage(ErrorNumber number);

// Raised inside a console operation that cannot be carried out. The statement
// that was running catches it and hands the number to the error trap.
struct ConsoleError {
  ErrorNumber number;
};

// An error with no trap to take it (none armed, or one already being
// handled). It unwinds to main, which reports it and exits with status 1.
class FatalConsoleError : public std::runtime_error {
 public:
  explicit FatalConsoleError(ErrorNumber number);
  ErrorNumber number() const { return number_; }

 private:
  ErrorNumber number_;
};

// The program ends: EndProgram, the window closed, a signal, or the end of a
// script. It unwinds to main, which returns `status`.
struct ProgramExit {
  int status = 0;
};

// Where ResumeAt continues. The application has one such point.
enum class ResumePoint { kMainMenu };

// Thrown by ResumeAt: unwinds every procedure up to the loop owning `point`.
struct ResumeRequest {
  ResumePoint point;
};

// Thrown by RetryStatement: unwinds the trap's handler back to the statement
// that failed, which then runs again from its first item.
struct RetryRequest {};

}  // namespace ega
