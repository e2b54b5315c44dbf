#include "cli/checkpoint/checkpoint_interval.h"

#include <cctype>
#include <climits>
#include <stdexcept>

namespace velmora::cli {
namespace {

// The seconds of one unit, for a time's last letter; 0 for none.
long long secondsPerUnit(char unit) {
  switch (unit) {
    case 's': return 1;
    case 'm': return 60;
    case 'h': return 3600;
    default: return 0;
  }
}

const char* const kExpected =
    "expected off, a number of iterations, or a time such as 30s, 10m or 2h";

}  // namespace

CheckpointInterval parseCheckpointInterval(const std::string& text) {
  if (text == "off" || text == "0") return {CheckpointInterval::Kind::kOff, 0};
  std::string digits = text;
  long long unit = 0;
  if (!digits.empty() && std::isalpha(static_cast<unsigned char>(digits.back()))) {
    unit = secondsPerUnit(digits.back());
    if (unit == 0) throw std::invalid_argument("\"" + text + "\": " + kExpected);
    digits.pop_back();
  }
  if (digits.empty() || digits.size() > 9)
    throw std::invalid_argument("\"" + text + "\": " + kExpected);
  long long amount = 0;
  for (char digit : digits) {
    if (!std::isdigit(static_cast<unsigned char>(digit)))
      throw std::invalid_argument("\"" + text + "\": " + kExpected);
    amount = amount * 10 + (digit - '0');
  }
  if (amount == 0) return {CheckpointInterval::Kind::kOff, 0};
  if (unit == 0) return {CheckpointInterval::Kind::kIterations, amount};
  return {CheckpointInterval::Kind::kSeconds, amount * unit};
}

std::string describeCheckpointInterval(const CheckpointInterval& interval) {
  switch (interval.kind) {
    case CheckpointInterval::Kind::kOff: return "never";
    case CheckpointInterval::Kind::kIterations:
      return "every " + std::to_string(interval.amount) + " iterations";
    case CheckpointInterval::Kind::kSeconds:
      return "every " + std::to_string(interval.amount) + " seconds of run time";
  }
  return "";
}

}  // namespace velmora::cli
