// The one place that writes an output file (a snapshot, a dump, a
// screenshot), so that neither a fault nor an unusual path damages what the
// path names. What the path names decides how it is written:
//
//   -, /dev/stdout, /dev/stderr,             written through that descriptor of
//   /dev/fd/N, /proc/self/fd/N               this process, at its position
//   a character or block device, a FIFO,     opened and written in place
//   a socket, a terminal
//   a regular file, or nothing yet           replaced at once: written to a new,
//                                            uniquely named file in the same
//                                            folder, then renamed over it
//   a directory                              an error
//
// Symbolic links are followed: a link stays, and the file it names is
// written or replaced. A replaced file keeps its permission bits, and one
// that may not be written (a read-only file, for a user other than root) is
// refused; a new file gets 0666 less the umask. A replacement that fails
// leaves the old file as it was and removes its temporary file; nothing else
// in the folder is touched.
#pragma once

#include <string>
#include <string_view>

namespace ega {

// Writes `bytes` to what `path` names. Returns "cannot write PATH: REASON"
// with the reason of the call that failed, or an empty string on success.
std::string WriteOutputFile(const std::string& path, std::string_view bytes);

}  // namespace ega
