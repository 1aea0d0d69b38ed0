// The one place that writes an output file (a snapshot, a dump, a
// screenshot), so that neither a fault nor an unusual path damages what the
// path names, and no write hangs. What the path names decides how it is
// written:
//
//   -, /dev/stdout, /dev/stderr,             written through that descriptor of
//   /dev/fd/N, /proc/self/fd/N               this process, at its position
//   a character or block device, a FIFO,     opened without waiting and written
//   a terminal                               in place; a FIFO that no process
//                                            reads is an error
//   a Unix socket                            connected to as a stream, and
//                                            written to
//   a regular file, or nothing yet           replaced at once: written to a new,
//                                            uniquely named file in the same
//                                            folder, then renamed over it
//   a directory                              an error
//
// Symbolic links are followed: a link stays, and the file it names is
// written or replaced. They are followed one at a time through the folder
// that holds each, opened once, so that what is replaced is in the folder
// that was looked at, however the names change meanwhile; and, as the
// kernel does, a link in a sticky folder that anyone may write to (such as
// /tmp) is refused when it belongs neither to the user nor to the folder's
// owner.
//
// A replaced file keeps its permission bits and, where the user may give
// it (as root), its owner; one that may not be written (a read-only file,
// for a user other than root) is refused; a new file gets 0666 less the
// umask. Until the content is complete, the new file may be read by nobody
// but its owner. A replacement that fails leaves the old file as it was and
// removes its temporary file; nothing else in the folder is touched.
//
// A write that has to wait (a full FIFO, a slow device) waits at most
// `stalled_write_seconds` for each part to be taken, and an end signal that
// comes meanwhile ends it at once.
#pragma once

#include <string>
#include <string_view>

#include "console/expected.h"

namespace ega {

inline constexpr double kStalledWriteSeconds = 10.0;

// Writes `bytes` to what `path` names. Fails with "cannot write PATH: REASON",
// the reason of the call that failed.
Expected<void> WriteOutputFile(const std::string& path, std::string_view bytes,
                            double stalled_write_seconds = kStalledWriteSeconds);

}  // namespace ega
