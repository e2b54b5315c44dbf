#include "cli/checkpoint/gentle_interrupts.h"

#include <unistd.h>

#include <cstring>

namespace velmora::cli {
namespace {

const int kSignals[2] = {SIGINT, SIGTERM};
struct sigaction previousAction[2];
volatile sig_atomic_t requestedSignal = 0;

const char kNote[] =
    "\nvelmora: interrupted: finishing this sweep to write a checkpoint "
    "(interrupt again to stop at once, without one)\n";

extern "C" void noteInterrupt(int signal) {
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

GentleInterrupts::GentleInterrupts() {
  requestedSignal = 0;
  struct sigaction action {};
  action.sa_handler = noteInterrupt;
  sigemptyset(&action.sa_mask);
  for (int k = 0; k < 2; ++k) ::sigaction(kSignals[k], &action, &previousAction[k]);
}

GentleInterrupts::~GentleInterrupts() {
  for (int k = 0; k < 2; ++k) ::sigaction(kSignals[k], &previousAction[k], nullptr);
}

int GentleInterrupts::requested() { return requestedSignal; }

const char* GentleInterrupts::nameOf(int signal) {
  return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "a signal";
}

}  // namespace velmora::cli
