// Descriptors 0, 1 and 2 are standard input, output and error to every
// library and to the program's own messages. A program started with one of
// them closed would give its number to the first file it opens (a printer
// file, say), and `dump -` or an error message would land in that file; so
// each one that is closed is opened on /dev/null before anything else.
#pragma once

namespace ega {

void ReserveStandardDescriptors();

}  // namespace ega
