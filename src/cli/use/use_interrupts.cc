#include "cli/use/use_interrupts.h"

#include <signal.h>
#include <unistd.h>

namespace velmora::cli {
namespace {

const int kSignals[2] = {SIGINT, SIGTERM};
struct sigaction previousAction[2];
volatile sig_atomic_t requestedSignal = 0;

const char kNote[] =
    "\nvelmora: interrupted: stopping before the next document, without writing anything "
    "(interrupt again to stop at once)\n";

extern "C" void noteUseInterrupt(int signal) {
  if (requestedSignal != 0) {
    // The second: the earlier handler takes it once this one returns.
    for (int k = 0; k < 2; ++k)
      if (kSignals[k] == signal) ::sigaction(signal, &previousAction[k], nullptr);
    ::raise(signal);
    return;
  }
  requestedSignal = signal;
  const ssize_t ignored = ::write(STDERR_FILENO, kNote, sizeof kNote - 1);
  (void)ignored;
}

}  // namespace

UseInterrupts::UseInterrupts() {
  requestedSignal = 0;
  struct sigaction action {};
  action.sa_handler = noteUseInterrupt;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < 2; ++k) ::sigaction(kSignals[k], &action, &previousAction[k]);
}

UseInterrupts::~UseInterrupts() {
  for (int k = 0; k < 2; ++k) ::sigaction(kSignals[k], &previousAction[k], nullptr);
}

int UseInterrupts::requested() { return requestedSignal; }

}  // namespace velmora::cli
