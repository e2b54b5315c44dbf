// The held-out split: floor(fraction * n) of each class's n documents,
// every document on exactly one side, the same seed the same split, and
// each document of a class held out as often as any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "inference/held_out_split.h"

namespace velmora::inference {
namespace {

std::vector<int> classesOfSizes(const std::vector<int>& sizes) {
  std::vector<int> docClass;
  // Interleaved, so that a class's documents are not one run.
  for (int k = 0; k < *std::max_element(sizes.begin(), sizes.end()); ++k)
    for (std::size_t c = 0; c < sizes.size(); ++c)
      if (k < sizes[c]) docClass.push_back(static_cast<int>(c));
  return docClass;
}

std::vector<int> heldOutPerClass(const std::vector<int>& docClass, const HeldOutSplit& split,
                                 std::size_t classes) {
  std::vector<int> held(classes, 0);
  for (int d : split.heldOut) ++held[docClass[d]];
  return held;
}

struct SplitCase {
  double fraction;
  std::vector<int> held;  // per class, of 10, 3, 1 and 100 documents
};

TEST(HeldOutSplit, HoldsOutTheFloorOfTheFractionOfEachClass) {
  const std::vector<int> docClass = classesOfSizes({10, 3, 1, 100});
  const SplitCase cases[] = {{0.0, {0, 0, 0, 0}},     {0.29, {2, 0, 0, 29}},
                             {0.3, {3, 0, 0, 30}},    {0.5, {5, 1, 0, 50}},
                             {0.999, {9, 2, 0, 99}},  {1.0, {10, 3, 1, 100}}};
  for (const SplitCase& c : cases) {
    const HeldOutSplit split = splitHeldOut(docClass, c.fraction, 7);
    EXPECT_EQ(heldOutPerClass(docClass, split, 4), c.held) << "fraction " << c.fraction;
    std::vector<int> all = split.training;
    all.insert(all.end(), split.heldOut.begin(), split.heldOut.end());
    std::sort(all.begin(), all.end());
    std::vector<int> every(docClass.size());
    for (std::size_t d = 0; d < every.size(); ++d) every[d] = static_cast<int>(d);
    EXPECT_EQ(all, every) << "fraction " << c.fraction;
    EXPECT_TRUE(std::is_sorted(split.heldOut.begin(), split.heldOut.end()));
    EXPECT_TRUE(std::is_sorted(split.training.begin(), split.training.end()));
  }
}

TEST(HeldOutSplit, TheSeedChoosesEachDocumentEquallyOften) {
  const std::vector<int> docClass(10, 0);
  EXPECT_EQ(splitHeldOut(docClass, 0.3, 5).heldOut, splitHeldOut(docClass, 0.3, 5).heldOut);
  std::vector<int> timesHeld(10, 0);
  constexpr int kSeeds = 3000;
  for (int seed = 0; seed < kSeeds; ++seed)
    for (int d : splitHeldOut(docClass, 0.3, seed).heldOut) ++timesHeld[d];
  // Each 900 times in expectation, with a standard deviation of 25.
  for (int d = 0; d < 10; ++d) {
    EXPECT_GT(timesHeld[d], 800) << "document " << d;
    EXPECT_LT(timesHeld[d], 1000) << "document " << d;
  }
}

}  // namespace
}  // namespace velmora::inference
