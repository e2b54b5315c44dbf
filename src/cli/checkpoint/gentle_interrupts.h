// SIGINT and SIGTERM while the sampler runs: the first one is noted, so that
// the run finishes its sweep, writes its checkpoint and stops; a second
// one goes to the handler that was there before (the output directory's,
// which removes the staged files and ends the process at once).
#pragma once

#include <signal.h>

namespace velmora::cli {

class GentleInterrupts {
 public:
  GentleInterrupts();
  ~GentleInterrupts();
  GentleInterrupts(const GentleInterrupts&) = delete;
  GentleInterrupts& operator=(const GentleInterrupts&) = delete;

  // The signal that asked the run to stop, or 0.
  static int requested();
  static const char* nameOf(int signal);
};

}  // namespace velmora::cli
