// How often `velmora fit` writes its checkpoint: every so many iterations,
// every so much run time, or never.
#pragma once

#include <string>

namespace velmora::cli {

struct CheckpointInterval {
  enum class Kind { kOff, kIterations, kSeconds };
  Kind kind = Kind::kSeconds;
  long long amount = 600;  // iterations or seconds

  bool off() const { return kind == Kind::kOff; }
};

// "off" or "0"; "N" iterations; "Ns", "Nm" or "Nh" of run time. Throws
// std::invalid_argument saying what is wrong.
CheckpointInterval parseCheckpointInterval(const std::string& text);

// "every 10 minutes of run time", "every 5 iterations", "never", for
// summary.json and the messages.
std::string describeCheckpointInterval(const CheckpointInterval& interval);

}  // namespace velmora::cli
