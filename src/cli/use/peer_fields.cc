/*
 * Cuts a line into fields and turns a field into a checked number, or refuses it at its place in
 * the file through failAt. checkPeerModelSize bounds the model that the fields add up to. The
 * fields are views into the line given, so they must be used before that line is changed or
 * destroyed.
 */
#include "cli/use/peer_fields.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace velmora::cli {

std::vector<std::string_view> splitAt(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = line.find(separator, begin);
    // What follows the last separator is pushed too: "a b " split at spaces gives "a", "b" and "",
    // and an empty line gives one empty field.
    fields.push_back(line.substr(begin, end == std::string_view::npos ? end : end - begin));
    if (end == std::string_view::npos) return fields;
    begin = end + 1;
  }
}

double parseFiniteNumber(std::string_view text, const std::string& what,
                         const SourceLocation& where) {
  double value = 0.0;
  const char* last = text.data() + text.size();
  // from_chars stops at the first character it cannot use, so end must reach last: "1.5x" is
  // refused. It also accepts "inf" and "nan", hence the isfinite.
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last || !std::isfinite(value))
    failAt(where, what + " \"" + std::string(text) + "\" is not a finite number");
  return value;
}

long long parseWholeNumber(std::string_view text, long long least, long long most,
                           const std::string& what, const SourceLocation& where) {
  long long value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last || value < least || value > most)
    failAt(where, what + " \"" + std::string(text) + "\" is not a whole number from " +
                      std::to_string(least) + " to " + std::to_string(most));
  return value;
}

void checkPeerModelSize(long long words, long long topics, const MemoryBudget& budget,
                        const SourceLocation& where) {
  const auto size = [&] {
    return std::to_string(words) + " words in " + std::to_string(topics) + " topics";
  };
  // The product is taken in long long: 2,000,000 words in 2,000 topics give 4,000,000,000 cells,
  // which is refused here where an int would overflow.
  if (words * topics > INT_MAX) failAt(where, size() + ": words * topics exceeds 2^31-1");
  const std::uint64_t bytes = static_cast<std::uint64_t>(words * topics) * kPeerBytesPerCell;
  if (!budget.fits(bytes)) budget.refuse(bytes, "a model of " + size() + " needs", where);
}

}  // namespace velmora::cli
