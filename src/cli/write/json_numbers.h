// Numbers in summary.json. JSON has no NaN or infinity (nlohmann writes
// null for them): such a value is written as the string "NaN", "Infinity"
// or "-Infinity", as R's jsonlite writes and reads it back.
#pragma once

#include <nlohmann/json.hpp>

#include <vector>

namespace velmora::cli {

nlohmann::ordered_json jsonNumber(double value);
nlohmann::ordered_json jsonNumbers(const std::vector<double>& values);

}  // namespace velmora::cli
