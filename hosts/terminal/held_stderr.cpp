/*
 * Points standard error at an unnamed temporary file while held, and on release copies what
 * gathered there to the original. The saved descriptor tells whether holding is on, so a repeated
 * Hold or Release does nothing, and the emptied file serves the next Hold.
 */
#include "hosts/terminal/held_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace ega {
namespace {

// A file without a name in the temporary folder; -1 if none can be made.
int AnonymousFile() {
  char path[] = "/tmp/egacolors-stderr-XXXXXX";
  const int fd = mkostemp(path, O_CLOEXEC);
  if (fd >= 0) unlink(path);
  return fd;
}

void CopyAll(int from_fd, int to_fd) {
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(from_fd, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const ssize_t written = write(to_fd, buffer + at, static_cast<std::size_t>(got - at));
      if (written <= 0) return;
      at += written;
    }
  }
}

}  // namespace

HeldStderr::~HeldStderr() {
  Release();
  if (file_fd_ >= 0) close(file_fd_);
}

void HeldStderr::Hold() {
  if (saved_fd_ >= 0 || isatty(STDERR_FILENO) != 1) return;
  if (file_fd_ < 0) file_fd_ = AnonymousFile();
  if (file_fd_ < 0) return;
  // Text buffered before the hold still belongs on the terminal.
  std::fflush(stderr);
  saved_fd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_fd_ < 0) return;
  if (dup2(file_fd_, STDERR_FILENO) < 0) {
    close(saved_fd_);
    saved_fd_ = -1;
  }
}

void HeldStderr::Release() {
  if (saved_fd_ >= 0) {
    // Buffered messages must reach the file before the descriptor is switched back.
    std::fflush(stderr);
    dup2(saved_fd_, STDERR_FILENO);
    close(saved_fd_);
    saved_fd_ = -1;
    // Both descriptors share one file offset, left at the end by the messages, so it is rewound
    // before reading.
    if (lseek(file_fd_, 0, SEEK_SET) == 0) CopyAll(file_fd_, STDERR_FILENO);
    // A file that cannot be emptied is dropped, or its messages would appear again.
    if (ftruncate(file_fd_, 0) != 0 || lseek(file_fd_, 0, SEEK_SET) != 0) {
      close(file_fd_);
      file_fd_ = -1;
    }
  }
}

}  // namespace ega
