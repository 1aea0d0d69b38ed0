// How a statement runs under the error model. Internal to the console.
#pragma once

#include <utility>

#include "console/console_state.h"
#include "console/errors.h"

namespace ega {

// Raises `number` from inside a statement: the statement stops without
// further effect.
[[noreturn]] inline void Raise(ErrorNumber number) { throw ConsoleError{number}; }

// Raises error 5 unless `condition` holds.
inline void Require(bool condition) {
  if (!condition) Raise(ErrorNumber::kIllegalFunctionCall);
}

inline void RequireRange(int value, int low, int high) { Require(value >= low && value <= high); }

namespace detail {
// Hands a raised error to the trap: returns to retry the statement, or
// leaves by an exception (resume, end, fatal).
void TakeError(Console& console, ErrorNumber number);
}  // namespace detail

// Runs `body` as one statement: if it raises an error, the trap decides, and
// a retry runs the whole body again from its first item. Statements called
// inside another statement are part of it.
template <class Body>
auto RunStatement(Body&& body) -> decltype(body()) {
  Console& console = CurrentConsole();
  if (console.statement_depth > 0) return body();
  for (;;) {
    try {
      ++console.statement_depth;
      struct Leave {
        Console& c;
        ~Leave() { --c.statement_depth; }
      } leave{console};
      return body();
    } catch (const ConsoleError& error) {
      detail::TakeError(console, error.number);
    }
  }
}

}  // namespace ega
