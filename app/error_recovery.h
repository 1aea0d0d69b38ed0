// The program's error trap: the two places a failed statement can send
// control to. The title screen aims the trap at ErrorTrap before it first
// enters the graphics mode; the colour list aims it at PrinterBranch before
// its first printer statement, and nothing aims it back.
#pragma once

#include "console/error_trap.h"

namespace ega {

// The general entry: error 5 means there is no EGA (a message, a key, the
// end); the printer errors are handled as in PrinterBranch.
extern const TrapTarget ErrorTrap;

// A printer that is not ready: the alarm and "THE PRINTER IS NOT READY!" on
// row 39 of the colour list; space retries the failed printer statement,
// ESC gives up and resumes at the main menu. Any other error is fatal.
extern const TrapTarget PrinterBranch;

}  // namespace ega
