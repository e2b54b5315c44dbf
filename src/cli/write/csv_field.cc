/*
 * Turns text and doubles into single CSV fields, handed back as strings for the caller to join
 * with commas.
 */
#include "cli/write/csv_field.h"

#include <cmath>
#include <cstdio>

namespace velmora::cli {
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    // The quote itself follows below, so a"b comes out as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string csvFixed6(double value) {
  if (std::isnan(value)) return "NA";
  char text[40];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

std::string csvSignificant6(double value) {
  if (std::isnan(value)) return "NA";
  char text[40];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

}  // namespace velmora::cli
