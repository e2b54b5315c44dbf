// The left-to-right estimator against the exact likelihood. For documents
// of up to six tokens over three open topics, p(words) is summed over every
// assignment: the Dirichlet-multinomial of the assignment times PHI. Over
// many seeds the estimates exp(log p-hat) must average to it within three
// standard errors, through heldOutLoglik (two samples of PHI, averaged in
// probability space) and through the estimator alone under each setting.
// The published algorithm's particles, never resampled, fail the same
// test, with and without the rejuvenation of earlier tokens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "inference/held_out.h"
#include "inference/left_to_right.h"

namespace velmora::inference {
namespace {

// Each check is a bound of three standard errors, which an unbiased
// estimate meets 99.7% of the time: over the 22 checks of the unbiased
// settings, a change to the random streams fails one about 6% of the time.
// Look at the mean and its error before suspecting a bias; the planted
// biases lie 5 to 70 standard errors away (15 to 500 with 30,000 seeds).
constexpr int kSeeds = 3000;

// Three topics over four words: topic 0 is the shared block, topics 1 and 2
// class 1's block; phi[s][t][w].
const double kPhi[2][3][4] = {
    {{0.55, 0.15, 0.15, 0.15}, {0.10, 0.60, 0.10, 0.20}, {0.05, 0.10, 0.15, 0.70}},
    {{0.50, 0.20, 0.10, 0.20}, {0.15, 0.55, 0.15, 0.15}, {0.10, 0.05, 0.20, 0.65}}};

FittedModel tinyModel() {
  FittedModel model;
  model.NW = 4;
  model.NT = 3;
  model.classTopics = {1, 2};
  model.classAlpha = {{0.3, 0.0, 0.0}, {0.3, 0.5, 0.2}};
  model.beta = 0.1;
  for (const auto& sample : kPhi) {
    std::vector<double> phi(12);
    for (int w = 0; w < 4; ++w)
      for (int t = 0; t < 3; ++t) phi[w * 3 + t] = sample[t][w];
    model.wordTopicSamples.push_back(phi);
  }
  return model;
}

const std::vector<std::vector<int>> kDocuments = {
    {0}, {1, 3}, {2, 2, 3}, {0, 1, 0, 3}, {0, 1, 0, 3, 1}, {0, 1, 0, 3, 1, 0}};

// p(words | sample s) of a class 1 document: every assignment z, each
// token's topic given the earlier ones, (c_z + alpha_z) / (n + sum alpha),
// times phi.
double exactLikelihood(const std::vector<int>& words, int s) {
  const double alpha[3] = {0.3, 0.5, 0.2};
  const int N = static_cast<int>(words.size());
  int assignments = 1;
  for (int n = 0; n < N; ++n) assignments *= 3;
  double total = 0.0;
  for (int code = 0; code < assignments; ++code) {
    int counts[3] = {0, 0, 0};
    double p = 1.0;
    for (int n = 0, rest = code; n < N; ++n, rest /= 3) {
      const int z = rest % 3;
      p *= (counts[z] + alpha[z]) / (n + 1.0) * kPhi[s][z][words[n]];
      ++counts[z];
    }
    total += p;
  }
  return total;
}

struct Agreement {
  double mean;   // of p-hat / p over the seeds
  double error;  // its standard error
  // Within three standard errors of 1 (a one-token document's estimate is
  // exact: no error but rounding).
  bool agrees() const { return std::fabs(mean - 1.0) <= 3.0 * error + 1e-12; }
  std::string text() const { return std::to_string(mean) + " +- " + std::to_string(error); }
};

template <typename Estimate>
Agreement agreement(Estimate estimate, double exact) {
  double sum = 0.0, squares = 0.0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    const double ratio = std::exp(estimate(seed) - std::log(exact));
    sum += ratio;
    squares += ratio * ratio;
  }
  const double mean = sum / kSeeds;
  return {mean, std::sqrt(std::fmax(0.0, squares / kSeeds - mean * mean) / (kSeeds - 1))};
}

std::vector<NewDocument> classOneDocuments() {
  std::vector<NewDocument> documents;
  for (const auto& words : kDocuments) documents.push_back({words, 1});
  return documents;
}

struct PublicCase {
  const char* name;
  int particles;
  int rejuvenatedPositions;
};

TEST(EstimatorExact, HeldOutLoglikAveragesToTheExactLikelihoodOverTwoSamples) {
  const FittedModel model = tinyModel();
  const std::vector<NewDocument> documents = classOneDocuments();
  // W = 1 takes the bounded path (a random earlier token) from n = 2 on.
  for (const PublicCase& c : {PublicCase{"defaults", HeldOutOptions{}.particles, HeldOutOptions{}.rejuvenatedPositions}, PublicCase{"one redraw", 3, 1},
                              PublicCase{"one particle, no redraws", 1, 0}}) {
    std::vector<std::vector<double>> estimates(kSeeds + 1);
    for (int seed = 1; seed <= kSeeds; ++seed) {
      HeldOutOptions options;
      options.particles = c.particles;
      options.rejuvenatedPositions = c.rejuvenatedPositions;
      options.seed = static_cast<std::uint64_t>(seed);
      estimates[seed] = heldOutLoglik(model, documents, options).docLoglik;
    }
    for (std::size_t d = 0; d < documents.size(); ++d) {
      const double exact =
          0.5 * (exactLikelihood(kDocuments[d], 0) + exactLikelihood(kDocuments[d], 1));
      const Agreement a = agreement([&](int seed) { return estimates[seed][d]; }, exact);
      EXPECT_TRUE(a.agrees()) << c.name << ", document " << d << ": mean ratio " << a.text();
      RecordProperty(std::string(c.name) + ", document " + std::to_string(d), a.text());
    }
  }
}

TEST(EstimatorExact, OneOpenTopicGivesTheExactLikelihood) {
  const FittedModel model = tinyModel();
  HeldOutOptions options;
  const HeldOutResult result = heldOutLoglik(model, {{{0, 1, 3}, 0}}, options);
  double exact = 0.0;
  for (const auto& sample : kPhi) exact += 0.5 * sample[0][0] * sample[0][1] * sample[0][3];
  EXPECT_NEAR(result.docLoglik[0], std::log(exact), 1e-12);
}

struct SettingsCase {
  const char* name;
  EstimatorSettings settings;
  bool unbiased;
};

// The estimator alone on sample 0, under each setting: the planted biases
// are the published algorithm's particles, never resampled.
TEST(EstimatorExact, OnlyResampledParticlesAreUnbiased) {
  const FittedModel model = tinyModel();
  const ClassLayout layout = layoutOf(model, 1);
  const SettingsCase cases[] = {
      {"resampled, no rejuvenation", {5, 0, true}, true},
      {"resampled, every earlier token", {5, kEveryEarlierPosition, true}, true},
      {"published: never resampled, every earlier token", {5, kEveryEarlierPosition, false}, false},
      {"published without rejuvenation", {5, 0, false}, false},
  };
  EstimatorScratch scratch;
  std::vector<double> rows;
  for (const SettingsCase& c : cases) {
    // The longest documents, where the bias of the published form shows.
    for (std::size_t d = 4; d < kDocuments.size(); ++d) {
      gatherRows(model.wordTopicSamples[0], model.NT, layout, kDocuments[d], rows);
      const int tokens = static_cast<int>(kDocuments[d].size());
      const Agreement a = agreement(
          [&](int seed) {
            DocumentGenerator random(static_cast<std::uint64_t>(seed), StreamPurpose::kLikelihood, d);
            return leftToRightLoglik(rows, tokens, layout, c.settings, random, scratch);
          },
          exactLikelihood(kDocuments[d], 0));
      EXPECT_EQ(a.agrees(), c.unbiased) << c.name << ", document " << d << ": mean ratio "
                                        << a.text();
      RecordProperty(std::string(c.name) + ", document " + std::to_string(d), a.text());
    }
  }
}

}  // namespace
}  // namespace velmora::inference
