// The grouped draw against the plain one: the same topic wherever the
// target does not lie within rounding of a boundary between topics, and
// never a topic of weight zero or a padding entry, at the extremes of the
// uniform number too.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "inference/topic_draw.h"

namespace velmora::inference {
namespace {

struct Weights {
  int K;
  std::vector<double> phi, docWeight;  // padded to a multiple of four with zeros
};

// Open topics whose count and alpha are both 0 weigh nothing.
Weights randomWeights(std::mt19937& engine) {
  Weights w;
  w.K = 1 + static_cast<int>(engine() % 13);
  const int Kp = paddedTopicCount(w.K);
  w.phi.assign(Kp, 0.0);
  w.docWeight.assign(Kp, 0.0);
  for (int k = 0; k < w.K; ++k) {
    w.phi[k] = (engine() % 1000 + 1) * 1e-4;
    w.docWeight[k] = engine() % 4 == 0 ? 0.0 : (engine() % 7) + 0.25;
  }
  if (w.docWeight[w.K - 1] == 0.0) w.docWeight[0] = 0.5;  // a positive total
  return w;
}

// Whether target lies within rounding of a running sum of the weights.
bool nearBoundary(const Weights& w, double uniform) {
  double total = 0.0;
  for (int k = 0; k < w.K; ++k) total += w.docWeight[k] * w.phi[k];
  const double target = uniform * total;
  double running = 0.0;
  for (int k = 0; k < w.K; ++k) {
    running += w.docWeight[k] * w.phi[k];
    if (std::fabs(running - target) <= 1e-12 * total) return true;
  }
  return false;
}

TEST(TopicDraw, GroupedDrawIsThePlainDrawAndNeverTakesAWeightlessTopic) {
  std::mt19937 engine(11);
  const double extremes[] = {0x1p-53, 0.5, 1.0 - 0x1p-53};
  int compared = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const Weights w = randomWeights(engine);
    std::vector<double> groupEnd(w.phi.size() / kGroup);
    const double uniform = trial % 10 < 3 ? extremes[trial % 10]
                                          : (static_cast<double>(engine()) + 0.5) * 0x1p-32;
    const int grouped = drawTopic(w.phi.data(), w.docWeight.data(),
                                  static_cast<int>(w.phi.size()), uniform, groupEnd.data());
    const int plain = drawTopicReference(w.phi.data(), w.docWeight.data(), w.K, uniform);
    ASSERT_LT(grouped, w.K) << "trial " << trial;
    EXPECT_GT(w.docWeight[grouped] * w.phi[grouped], 0.0) << "trial " << trial;
    EXPECT_GT(w.docWeight[plain] * w.phi[plain], 0.0) << "trial " << trial;
    if (nearBoundary(w, uniform)) continue;
    EXPECT_EQ(grouped, plain) << "trial " << trial << ", uniform " << uniform;
    ++compared;
  }
  // The extremes sit within rounding of the first or last boundary.
  EXPECT_GT(compared, 15000);
}

// The draw that first asks about a likely topic takes the very topic the
// search takes, whichever topic it asks about, at every uniform number.
TEST(TopicDraw, AskingAboutALikelyTopicNeverChangesTheDraw) {
  std::mt19937 engine(12);
  const double extremes[] = {0x1p-53, 0.5, 1.0 - 0x1p-53};
  for (int trial = 0; trial < 5000; ++trial) {
    const Weights w = randomWeights(engine);
    const int Kp = static_cast<int>(w.phi.size());
    std::vector<double> groupEnd(Kp / kGroup);
    const double uniform = trial % 10 < 3 ? extremes[trial % 10]
                                          : (static_cast<double>(engine()) + 0.5) * 0x1p-32;
    const int drawn = drawTopic(w.phi.data(), w.docWeight.data(), Kp, uniform, groupEnd.data());
    for (int likely = 0; likely < Kp; ++likely)
      ASSERT_EQ(drawTopicNear(w.phi.data(), w.docWeight.data(), Kp, uniform, groupEnd.data(), likely),
                drawn)
          << "trial " << trial << ", likely topic " << likely;
  }
}

// Where rounding puts a topic's running sum past its group's end: the
// second group ends at 1 + 8 ulp, but token by token topic 5's stretch is
// [1 + 8 ulp, 1 + 9 ulp). The target 1 + 8 ulp lies in the third group, and
// asking about topic 5 must not take it.
TEST(TopicDraw, AStretchPastItsGroupsEndIsNotTaken) {
  if (FLT_EVAL_METHOD != 0) GTEST_SKIP() << "x87 holds the running sum in 80 bits: no rounding";
  const std::vector<double> phi(12, 1.0);
  const std::vector<double> docWeight = {0x1.0000000000006p+0, 0, 0, 0, 0x1.8p-52, 0x1.8p-53,
                                         0x1p-54, 0, 1.0, 0, 0, 0};
  std::vector<double> groupEnd(3);
  const double uniform = 0x1.0000000000004p-1;  // times the total 2 + 8 ulp: 1 + 8 ulp
  EXPECT_EQ(drawTopic(phi.data(), docWeight.data(), 12, uniform, groupEnd.data()), 8);
  for (int likely = 0; likely < 12; ++likely)
    EXPECT_EQ(drawTopicNear(phi.data(), docWeight.data(), 12, uniform, groupEnd.data(), likely), 8)
        << "likely topic " << likely;
}

// The group sums 2^-53 + 2^-53 to 2^-52 past 1.0, but token by token each
// half ulp rounds away: the target 1.0 lies in the second group and past
// all of its running sums, and the draw takes the group's last weighted
// topic, not the padding after it.
TEST(TopicDraw, RoundingPastAGroupsRunningSumsTakesItsLastWeightedTopic) {
  if (FLT_EVAL_METHOD != 0) GTEST_SKIP() << "x87 holds the running sum in 80 bits: no rounding";
  const std::vector<double> phi(8, 1.0);
  const std::vector<double> docWeight = {0.25, 0.25, 0.25, 0.25, 0x1p-53, 0x1p-53, 0.0, 0.0};
  std::vector<double> groupEnd(2);
  EXPECT_EQ(drawTopic(phi.data(), docWeight.data(), 8, 1.0 - 0x1p-52, groupEnd.data()), 5);
}

// Weights whose sum in the groups' order differs in its last bit from the
// sum in topic order: the order is the documented one.
TEST(TopicDraw, WeightTotalSumsTheGroupsInOrder) {
  if (FLT_EVAL_METHOD != 0) GTEST_SKIP() << "x87 rounds where the compiler spills";
  const std::vector<double> phi = {0.2, 0.9, 0.9, 0.2, 0.3, 0.9, 0.7, 0.35};
  const std::vector<double> docWeight = {1.5, 1.0, 1.5, 1.0, 0.5, 3.0, 1.5, 2.0};
  double inTopicOrder = 0.0;
  for (int k = 0; k < 8; ++k) inTopicOrder += docWeight[k] * phi[k];
  const double total = weightTotal(phi.data(), docWeight.data(), 8);
  EXPECT_EQ(total, 0x1.d666666666666p+2);
  EXPECT_NE(total, inTopicOrder);
}

}  // namespace
}  // namespace velmora::inference
