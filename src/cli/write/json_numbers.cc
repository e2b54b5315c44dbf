/*
 * Maps doubles to JSON values, the list form passing each entry through the scalar form; an empty
 * vector gives [] rather than null.
 */
#include "cli/write/json_numbers.h"

#include <cmath>

namespace velmora::cli {

nlohmann::ordered_json jsonNumber(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  return value;
}

nlohmann::ordered_json jsonNumbers(const std::vector<double>& values) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (double value : values) list.push_back(jsonNumber(value));
  return list;
}

}  // namespace velmora::cli
