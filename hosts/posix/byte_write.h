// Writing printer bytes to a file descriptor with write(2), one byte per
// call so that the byte a device refuses is known exactly.
#pragma once

#include <cstdint>
#include <functional>

#include "console/expected.h"

namespace ega {

// How long a busy device or a full pipe may keep a byte waiting before it
// counts as not ready.
inline constexpr double kDefaultBusyTimeoutSeconds = 2.0;

// Writes `byte` to `fd` (opened with O_NONBLOCK). While the device is busy
// (EAGAIN, or the call took nothing) it tries again for up to
// `busy_timeout_seconds`, calling `pause` between two tries (which sleeps a
// moment, and may throw to end the wait). A failure carries the errno of
// the call (system_error) and its text: EAGAIN when the device stayed busy,
// EINTR when an end signal came. A reader that went away gives EPIPE, never
// the SIGPIPE that would end the program.
Expected<void> WriteByte(int fd, std::uint8_t byte, double busy_timeout_seconds, const std::function<void()>& pause);

// Sleeps a short moment between two looks at a busy device or a child.
void PauseBriefly();

}  // namespace ega
