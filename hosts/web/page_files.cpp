// What the page has in place of files. A page writes no files (its picture
// is the canvas, its printout the paper). The shared run record still names
// the snapshot and dump writers of the desktop; in the page these take
// their places, so that none of the desktop's file and stream code (nor
// libpng, which a WebAssembly build has no copy of) comes into the page.
#include "hosts/posix/dump.h"
#include "hosts/posix/snapshot.h"

namespace ega {
namespace {

std::string Refused(const std::string& path) { return "cannot write " + path + ": the page writes no files"; }

}  // namespace

std::string WritePngSnapshot(const Frame&, const std::string& path) { return Refused(path); }

std::string WriteRgbPng(const std::uint32_t*, int, int, const std::string& path) { return Refused(path); }

std::string WriteDump(const Console&, const HostRecord&, const std::string& path) { return Refused(path); }

}  // namespace ega
