// SIGINT and SIGTERM while `velmora infer` or `velmora evaluate` computes:
// the first one is noted (and said on standard error), so that the
// inference stops before its next document; a second one goes to the
// handler that was there before.
#pragma once

namespace velmora::cli {

class UseInterrupts {
 public:
  UseInterrupts();
  ~UseInterrupts();
  UseInterrupts(const UseInterrupts&) = delete;
  UseInterrupts& operator=(const UseInterrupts&) = delete;

  // The signal that asked the inference to stop, or 0.
  static int requested();
};

}  // namespace velmora::cli
