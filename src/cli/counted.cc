/*
 * Pluralizes by spelling alone: a final s or x takes "es", any other ending "s".
 */
#include "cli/counted.h"

namespace velmora::cli {

std::string counted(long long count, const std::string& noun) {
  if (count == 1) return "1 " + noun;
  const bool sibilant = !noun.empty() && (noun.back() == 's' || noun.back() == 'x');
  return std::to_string(count) + " " + noun + (sibilant ? "es" : "s");
}

}  // namespace velmora::cli
