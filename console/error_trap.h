// The error trap: where a failed statement sends control, and what it
// remembers while the application's handler decides.
#pragma once

#include "console/errors.h"

namespace ega {

// A place the trap can be aimed at. `name` shows in dumps; `handler` is the
// application's code, which must end with RetryStatement, ResumeAt or
// EndProgram.
struct TrapTarget {
  const char* name;
  void (*handler)();
};

class ErrorTrap {
 public:
  // Aims the trap; while handling only the target changes.
  void Arm(const TrapTarget& target) { target_ = &target; }
  const TrapTarget* target() const { return target_; }
  bool handling() const { return handling_; }
  ErrorNumber error() const { return error_; }

  // An error can be taken when a target is armed and none is being handled.
  bool CanTake() const { return target_ != nullptr && !handling_; }
  void Enter(ErrorNumber number) {
    error_ = number;
    handling_ = true;
  }
  void Leave() {
    error_ = ErrorNumber::kNone;
    handling_ = false;
  }

 private:
  const TrapTarget* target_ = nullptr;
  bool handling_ = false;
  ErrorNumber error_ = ErrorNumber::kNone;
};

}  // namespace ega
