// SIGINT and SIGTERM while the sampler runs (or an inference computes):
// the first one is noted, and said on standard error, so that the run
// finishes its sweep, writes its checkpoint and stops (or the inference
// stops before its next document); a second one goes to the handler that
// was there before (the output directory's, which removes the staged files
// and ends the process at once).
#pragma once

#include <signal.h>

namespace velmora::cli {

class GentleInterrupts {
 public:
  static const char kCheckpointNote[];

  // note: what the first interrupt says, a whole line (kCheckpointNote by
  // default); it must outlive the object.
  explicit GentleInterrupts(const char* note = kCheckpointNote);
  ~GentleInterrupts();
  GentleInterrupts(const GentleInterrupts&) = delete;
  GentleInterrupts& operator=(const GentleInterrupts&) = delete;

  // The signal that asked the run to stop, or 0.
  static int requested();
  static const char* nameOf(int signal);
};

}  // namespace velmora::cli
