// The weighing and scanning forms of the fast sweep against the reference's
// arithmetic and search, for every pair of count types and every topic
// count around the vector and chunk boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "exactness.h"
#include "sampler/fast/topic_weights.h"
#include "sampler/reference/reference_steps.h"

namespace velmora {
namespace {

const int kTopicCounts[] = {1, 2, 3, 4, 5, 7, 8, 59, 60, 61, 63, 64, 65, 100, 121, 130};

std::vector<bool> formsHere() {
  std::vector<bool> forms = {false};
  if (avx2FormsRun()) forms.push_back(true);
  return forms;
}

template <typename WordCount, typename DocCount>
void expectWeighingAsReference(int NT, std::mt19937& engine) {
  std::vector<WordCount> words(NT);
  std::vector<DocCount> docs(NT);
  std::vector<double> denominator(NT), alpha(NT), cumulative(NT);
  const int top = sizeof(WordCount) == 1 ? 255 : sizeof(WordCount) == 2 ? 65535 : 1 << 24;
  for (int t = 0; t < NT; ++t) {
    words[t] = static_cast<WordCount>(engine() % (top + 1));
    docs[t] = static_cast<DocCount>(engine() % 200 + (t % 3 == 0 ? 0 : sizeof(DocCount) * 60));
    denominator[t] = words[t] + 7.25 + engine() % 1000;
    alpha[t] = (engine() % 100) * 0.0173;
  }
  const double beta = 0.37;
  for (const bool avx2 : formsHere())
  for (const double start : {0.0, 2.8125}) {
    const double total = weighingFor<WordCount, DocCount>(avx2)(
        words.data(), docs.data(), denominator.data(), alpha.data(), beta, NT, cumulative.data(),
        start);
    // Exact where doubles are evaluated as doubles; under x87 the running
    // sum keeps extra bits wherever the compiler leaves it in a register.
    const std::int64_t x87Ulps = 4 * NT;
    double runningSum = start;
    for (int t = 0; t < NT; ++t) {
      const int n = words[t];
      const int m = docs[t];
      runningSum += ((n + beta) / denominator[t]) * (m + alpha[t]);
      EXPECT_SAME_DOUBLE_WITHIN(cumulative[t], runningSum, x87Ulps)
          << "NT " << NT << " t " << t << " avx2 " << avx2;
    }
    EXPECT_SAME_DOUBLE_WITHIN(total, runningSum, x87Ulps) << "NT " << NT << " avx2 " << avx2;
  }
}

template <typename WordCount>
void expectWeighingForWords(int NT, std::mt19937& engine) {
  expectWeighingAsReference<WordCount, std::uint8_t>(NT, engine);
  expectWeighingAsReference<WordCount, std::uint16_t>(NT, engine);
  expectWeighingAsReference<WordCount, int>(NT, engine);
}

TEST(TopicWeights, EveryPairOfCountTypesWeighsAsTheReference) {
  std::mt19937 engine(3);
  for (const int NT : kTopicCounts) {
    expectWeighingForWords<std::uint8_t>(NT, engine);
    expectWeighingForWords<std::uint16_t>(NT, engine);
    expectWeighingForWords<int>(NT, engine);
  }
}

// Weights with NaN, negative and infinite entries now and then, and targets
// on, between and beyond the running sums.
TEST(TopicWeights, ScanStopsWhereTheReferenceSearchStops) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937 engine(11);
  for (const int NT : kTopicCounts) {
    for (int round = 0; round < 40; ++round) {
      std::vector<double> weight(NT), cumulative(NT);
      double runningSum = 0.0;
      for (int t = 0; t < NT; ++t) {
        const unsigned pick = engine() % 100;
        weight[t] = pick == 0 ? nan : pick == 1 ? -0.5 : pick == 2 ? inf : (pick % 7) * 0.25;
        if (round < 20 && pick < 3) weight[t] = 0.125;  // half the rounds without odd weights
        runningSum += weight[t];
        cumulative[t] = runningSum;
      }
      std::vector<double> targets = {nan, inf, -inf, -1.0, 0.0, runningSum, runningSum * 2};
      for (int k = 0; k < 6; ++k) {
        const double sum = cumulative[engine() % NT];
        targets.insert(targets.end(), {sum, std::nextafter(sum, -inf), std::nextafter(sum, inf)});
      }
      for (const double target : targets)
        for (const bool avx2 : formsHere())
          ASSERT_EQ(scanningFor(avx2)(cumulative.data(), NT, target),
                    searchTopic(weight.data(), NT, target))
              << "NT " << NT << " round " << round << " target " << target << " avx2 " << avx2;
    }
  }
}

}  // namespace
}  // namespace velmora
