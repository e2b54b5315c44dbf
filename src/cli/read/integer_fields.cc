#include "cli/read/integer_fields.h"

#include <charconv>

namespace velmora::cli {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace

std::vector<long long> parseIntegers(std::string_view line, std::size_t count,
                                     const std::string& layout,
                                     const SourceLocation& where) {
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.size() != count)
    failAt(where, "expected \"" + layout + "\" (" + std::to_string(count) +
                      " integers) but found " + std::to_string(fields.size()) +
                      " fields");
  std::vector<long long> values;
  for (std::string_view field : fields) {
    long long value = 0;
    const auto [end, error] =
        std::from_chars(field.data(), field.data() + field.size(), value);
    if (error == std::errc::result_out_of_range)
      failAt(where, "\"" + std::string(field) + "\" is too large");
    if (error != std::errc() || end != field.data() + field.size())
      failAt(where, "\"" + std::string(field) + "\" is not an integer");
    values.push_back(value);
  }
  return values;
}

}  // namespace velmora::cli
