/*
 * Keeps the first end signal in a flag that PendingEndSignal returns, so the handler does no more
 * than store a number.
 */
#include "hosts/end_signals.h"

#include <csignal>
#include <initializer_list>

namespace ega {
namespace {

volatile std::sig_atomic_t g_end_signal = 0;

extern "C" void NoteEndSignal(int number) {
  if (g_end_signal == 0) g_end_signal = number;
}

}  // namespace

void CatchEndSignals() {
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  // A write to a closed pipe then fails with EPIPE instead of killing the process.
  sigaction(SIGPIPE, &ignore, nullptr);
}

int PendingEndSignal() { return g_end_signal; }

}  // namespace ega
