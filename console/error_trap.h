// The error trap: where a failed statement sends control, and what it
// remembers while the application's handler decides.
#pragma once

#include <optional>

#include "console/errors.h"

namespace ega {

// A place the trap can be aimed at: a small value, copied when the trap is
// aimed, so that any target will do, a temporary one too. `name` (a literal)
// shows in dumps; `handler` is the application's code, which must end with
// RetryStatement, ResumeAt or EndProgram.
struct TrapTarget {
  const char* name;
  void (*handler)();
  bool operator==(const TrapTarget&) const = default;
};

// The trap's state: the target it is aimed at, and the error being handled.
class TrapState {
 public:
  // Aims the trap; while handling only the target changes.
  void Arm(TrapTarget target) { target_ = target; }
  // The target armed, or nullptr when none is.
  const TrapTarget* target() const { return target_ ? &*target_ : nullptr; }
  bool handling() const { return handling_; }
  ErrorNumber error() const { return error_; }

  // An error can be taken when a target is armed and none is being handled.
  bool CanTake() const { return target_.has_value() && !handling_; }
  void Enter(ErrorNumber number) {
    error_ = number;
    handling_ = true;
  }
  void Leave() {
    error_ = ErrorNumber::kNone;
    handling_ = false;
  }

 private:
  std::optional<TrapTarget> target_;
  bool handling_ = false;
  ErrorNumber error_ = ErrorNumber::kNone;
};

}  // namespace ega
