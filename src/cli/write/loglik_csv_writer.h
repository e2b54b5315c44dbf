// loglik.csv: the burn-in trace LOGLIK, one row per burn-in iteration
// (0-based, as the progress report counts) under the header
// "iteration,loglik", each value with the 17 significant digits that give
// back its exact double.
#pragma once

#include <string>
#include <vector>

namespace velmora::cli {

void writeLoglikCsv(const std::string& path, const std::vector<double>& loglikTrace);

}  // namespace velmora::cli
