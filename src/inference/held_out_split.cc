#include "inference/held_out_split.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "inference/document_generator.h"
#include "inference/inference_error.h"

namespace velmora::inference {
namespace {

std::vector<std::vector<int>> documentsByClass(const std::vector<int>& docClass) {
  std::vector<std::vector<int>> byClass;
  for (std::size_t d = 0; d < docClass.size(); ++d) {
    const int c = docClass[d];
    if (c < 0) throw InferenceError(describe("docClass[", d, "] = ", c, " is negative"));
    if (static_cast<std::size_t>(c) >= byClass.size()) byClass.resize(c + 1);
    byClass[c].push_back(static_cast<int>(d));
  }
  return byClass;
}

}  // namespace

HeldOutSplit splitHeldOut(const std::vector<int>& docClass, double fraction, std::uint64_t seed) {
  if (!(fraction >= 0.0 && fraction <= 1.0))
    throw InferenceError(describe("the held-out fraction ", fraction, " is outside [0, 1]"));
  HeldOutSplit split;
  std::vector<std::vector<int>> byClass = documentsByClass(docClass);
  for (std::size_t c = 0; c < byClass.size(); ++c) {
    std::vector<int>& members = byClass[c];
    const std::size_t n = members.size();
    const auto held = static_cast<std::size_t>(std::floor(fraction * n + 1e-9));
    DocumentGenerator random(seed, StreamPurpose::kHeldOutSplit, c);
    for (std::size_t i = 0; i < held; ++i) {
      const std::size_t j = i + random.below(static_cast<std::uint32_t>(n - i));
      std::swap(members[i], members[j]);
    }
    split.heldOut.insert(split.heldOut.end(), members.begin(), members.begin() + held);
    split.training.insert(split.training.end(), members.begin() + held, members.end());
  }
  std::sort(split.training.begin(), split.training.end());
  std::sort(split.heldOut.begin(), split.heldOut.end());
  return split;
}

}  // namespace velmora::inference
