// The one way a fallible call reports: a value, or a Failure that says in
// one line why there is none. The type is [[nodiscard]], so that a caller
// who drops a result, and with it an error, gets a compiler warning (an
// error where warnings are errors). The adapter's own errors are not
// results: they are error numbers raised to the trap.
#pragma once

#include <cassert>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ega {

// Why a call could not do its work, as one line for the user; and, where a
// caller decides by it, the errno of the system call that failed (0: none).
struct Failure {
  std::string message;
  int system_error = 0;
};

template <typename T>
class [[nodiscard]] Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  // The failure; only when !ok().
  const Failure& failure() const {
    assert(!ok());
    return std::get<1>(state_);
  }
  const std::string& message() const { return failure().message; }

 private:
  std::variant<T, Failure> state_;
};

// A call that yields nothing but may fail.
template <>
class [[nodiscard]] Expected<void> {
 public:
  Expected() = default;
  Expected(Failure failure) : failure_(std::move(failure)), ok_(false) {}

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Failure& failure() const {
    assert(!ok_);
    return failure_;
  }
  const std::string& message() const { return failure().message; }

 private:
  Failure failure_;
  bool ok_ = true;
};

// Success of a call that yields nothing: `return Done();`.
inline Expected<void> Done() { return {}; }

}  // namespace ega
