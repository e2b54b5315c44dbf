#include "cli/checkpoint/gentle_interrupts.h"

#include <unistd.h>

#include <cstring>

namespace velmora::cli {
namespace {

const int kSignals[2] = {SIGINT, SIGTERM};
struct sigaction previousAction[2];
volatile sig_atomic_t requestedSignal = 0;

const char* note = GentleInterrupts::kCheckpointNote;
std::size_t noteLength = 0;

extern "C" void noteInterrupt(int signal) {
  if (requestedSignal != 0) {
    // The second: the earlier handler takes it once this one returns.
    for (int k = 0; k < 2; ++k)
      if (kSignals[k] == signal) ::sigaction(signal, &previousAction[k], nullptr);
    ::raise(signal);
    return;
  }
  requestedSignal = signal;
  const ssize_t ignored = ::write(STDERR_FILENO, note, noteLength);
  (void)ignored;
}

}  // namespace

const char GentleInterrupts::kCheckpointNote[] =
    "\nvelmora: interrupted: finishing this sweep to write a checkpoint "
    "(interrupt again to stop at once, without one)\n";

GentleInterrupts::GentleInterrupts(const char* firstNote) {
  requestedSignal = 0;
  note = firstNote;
  noteLength = std::strlen(firstNote);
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
