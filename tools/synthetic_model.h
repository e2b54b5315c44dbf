// A fitted model made up for the report's tests and measurements: planted
// topics over a few hundred words each, documents that mix the topics of
// their blocks, posterior means over a number of perturbed samples (so each
// topic has a floor, as a real fit's means have), and traces that settle.
// Deterministic: its own draws from std::mt19937_64, no library
// distribution.
#pragma once

#include <cstdint>
#include <vector>

#include "report/report_inputs.h"

namespace velmora::tools {

struct SyntheticModelOptions {
  std::vector<int> classTopics = {4, 3, 3};  // class 0 is the shared class
  int NW = 2000;
  int ND = 300;
  int NS = 3;               // samples averaged into the means
  int burnin = 200;         // iterations of the traces
  int supportWords = 200;   // words above each topic's floor, at most
  std::uint64_t seed = 1;
  bool coherence = true;
  bool hostileText = true;  // words and names with markup, quotes and UTF-8
};

report::ReportInputs syntheticModel(const SyntheticModelOptions& options);

}  // namespace velmora::tools
