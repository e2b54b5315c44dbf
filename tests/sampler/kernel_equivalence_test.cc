// Every form of the steps against the reference transcription: every
// output bit and the generator's position after the run must agree. The
// cases run once per form this machine runs, each test named by its form
// and case (--gtest_filter='*/fast_avx2_case_17' reruns one).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "numeric/mersenne_twister.h"
#include "sampler/api/fit.h"
#include "sampler/fast/open_rows.h"
#include "sampler/forms_for_testing.h"
#include "sampler/sampler_fixture.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

struct CaseMaker {
  std::uint32_t x;
  int below(int n) {
    x = x * 1664525u + 1013904223u;
    return static_cast<int>((x >> 8) % static_cast<std::uint32_t>(n));
  }
};

// A random small case: 1 to 4 classes, blocks of 0 to 5 topics (the shared
// block empty in some), whole, half-whole and other priors, zeros outside
// the blocks with an occasional positive entry there.
void makeCase(int index, Corpus& corpus, FitConfig& config) {
  CaseMaker pick{static_cast<std::uint32_t>(index * 7919 + 17)};
  const int NC = 1 + pick.below(4);
  config.classTopics.assign(NC, 0);
  for (int c = 0; c < NC; ++c) config.classTopics[c] = pick.below(6);
  if (config.classTopics[0] == 0 && pick.below(2) == 0) config.classTopics[0] = 1;
  if (NC == 1 || config.classTopics[0] == 0)
    for (int c = 0; c < NC; ++c)
      if (config.classTopics[c] == 0) config.classTopics[c] = 1 + pick.below(3);
  int NT = 0;
  for (int topics : config.classTopics) NT += topics;

  const double priors[] = {0.1, 0.5, 1.0, 1.5, 2.0, 0.37, 3.0};
  config.classAlpha.assign(NC, std::vector<double>(NT, 0.0));
  int blockStart = config.classTopics[0];
  for (int c = 0; c < NC; ++c) {
    const double a = priors[pick.below(7)];
    for (int t = 0; t < config.classTopics[0]; ++t) config.classAlpha[c][t] = a;
    if (c > 0) {
      for (int t = blockStart; t < blockStart + config.classTopics[c]; ++t)
        config.classAlpha[c][t] = priors[pick.below(7)];
      blockStart += config.classTopics[c];
    }
    if (pick.below(5) == 0) config.classAlpha[c][pick.below(NT)] = 0.25;
  }
  config.beta = priors[pick.below(7)];
  config.N = pick.below(25);
  config.NS = pick.below(4);
  config.LAG = pick.below(5) - 1;
  config.SEED = index;
  config.options.alphaRule = index % 2 == 0 ? AlphaRule::kJointBlocks : AlphaRule::kPerClass;

  corpus.NW = 1 + pick.below(30);
  corpus.ND = 1 + pick.below(15);
  corpus.docClass.clear();
  for (int d = 0; d < corpus.ND; ++d) {
    int c = pick.below(NC);
    if (config.classTopics[0] + (c > 0 ? config.classTopics[c] : 0) == 0) c = 1;
    corpus.docClass.push_back(c);
  }
  const int ntokens = 1 + pick.below(120);
  for (int j = 0; j < ntokens; ++j) {
    corpus.tokenDoc.push_back(pick.below(corpus.ND));
    corpus.tokenWord.push_back(pick.below(corpus.NW));
  }
}

struct KernelRun {
  FitResults results;
  std::string text;
  std::uint32_t nextDraw;
};

KernelRun runWith(const Corpus& corpus, FitConfig config, Kernel kernel) {
  config.options.kernel = kernel;
  StandaloneHost host(nullptr);
  KernelRun run{fit(corpus, config, host.host()), "", 0};
  run.text = host.captured();
  run.nextDraw = randomMT();
  return run;
}

void expectSameBits(const std::vector<double>& fast, const std::vector<double>& reference,
                    const std::string& what) {
  ASSERT_EQ(fast.size(), reference.size()) << what;
  for (std::size_t i = 0; i < fast.size(); ++i) {
    // NaN results must be NaN in both; every other value the same bits.
    if (std::isnan(reference[i])) {
      EXPECT_TRUE(std::isnan(fast[i])) << what << "[" << i << "]";
    } else {
      EXPECT_EQ(std::signbit(fast[i]), std::signbit(reference[i])) << what << "[" << i << "]";
      EXPECT_EQ(fast[i], reference[i]) << what << "[" << i << "]";
    }
  }
}

constexpr int kCases = 120;

class KernelEquivalenceCase
    : public ::testing::TestWithParam<std::tuple<const SamplerSteps*, int>> {};

// The case run with the form, against the reference: every result, the
// printed text and the generator's next draw.
void expectTheReferenceBits(const SamplerSteps* form, int index, const Corpus& corpus,
                            FitConfig config) {
  ASSERT_EQ(findInputError(corpus, config), "");
  const KernelRun reference = runWith(corpus, config, Kernel::kReference);
  // The joint alpha step as the run chooses (one pass for so few
  // documents), in one pass, or split among two to five threads; the
  // document rows as the run chooses (whole rows for so few) or open rows
  // wherever alpha allows.
  config.options.burninThreads = index % 6;
  config.options.documentRows = index / 2 % 2 == 0 ? DocumentRows::kAutomatic : DocumentRows::kOpen;
  const KernelRun other = runWith(corpus, config, form->kernel);
  const std::string name = std::to_string(config.options.burninThreads) + " threads" +
                           (index / 2 % 2 == 0 ? "" : ", open rows");
  for (std::size_t s = 0; s < reference.results.wordTopicSamples.size(); ++s) {
    expectSameBits(other.results.wordTopicSamples[s], reference.results.wordTopicSamples[s], name + " PHI");
    expectSameBits(other.results.docTopicSamples[s], reference.results.docTopicSamples[s], name + " THETA");
  }
  expectSameBits(other.results.loglikTrace, reference.results.loglikTrace, name + " LOGLIK");
  for (std::size_t c = 0; c < reference.results.classAlpha.size(); ++c)
    expectSameBits(other.results.classAlpha[c], reference.results.classAlpha[c], name + " ALPHAOUT");
  expectSameBits({other.results.beta}, {reference.results.beta}, name + " BETAOUT");
  EXPECT_EQ(other.results.tokenTopic, reference.results.tokenTopic) << name;
  EXPECT_EQ(other.results.wordTopicCount, reference.results.wordTopicCount) << name;
  EXPECT_EQ(other.text, reference.text) << name;
  EXPECT_EQ(other.nextDraw, reference.nextDraw) << name;
}

// For the reference form itself a case checks that a run repeats its bits.
TEST_P(KernelEquivalenceCase, GivesTheReferenceBits) {
  const int index = std::get<1>(GetParam());
  Corpus corpus;
  FitConfig config;
  makeCase(index, corpus, config);
  expectTheReferenceBits(std::get<0>(GetParam()), index, corpus, config);
}

// The same cases under a re-estimation schedule (hyperparameters kept for
// the first 0 to 11 iterations, then re-estimated every 1st to 4th), with
// the defined and the minka alpha step under both rules: the iterations
// the schedule skips must not reach the next step's scratch differently,
// nor take a re-estimation ahead of its sweep that the schedule leaves out.
TEST_P(KernelEquivalenceCase, GivesTheReferenceBitsUnderASchedule) {
  const int index = std::get<1>(GetParam());
  Corpus corpus;
  FitConfig config;
  makeCase(index, corpus, config);
  config.options.optimizeAfter = index * 5 % 12;
  config.options.optimizeEvery = 1 + index / 3 % 4;
  config.options.alphaStep = index / 4 % 2 == 0 ? AlphaStep::kDefined : AlphaStep::kMinka;
  if (config.N < 12) config.N += 12;
  expectTheReferenceBits(std::get<0>(GetParam()), index, corpus, config);
}

struct FormAndCaseName {
  std::string operator()(
      const ::testing::TestParamInfo<KernelEquivalenceCase::ParamType>& tested) const {
    return std::string(std::get<0>(tested.param)->form) + "_case_" +
           std::to_string(std::get<1>(tested.param));
  }
};

INSTANTIATE_TEST_SUITE_P(
    EveryForm, KernelEquivalenceCase,
    ::testing::Combine(::testing::ValuesIn(availableForms()), ::testing::Range(0, kCases)),
    FormAndCaseName());

// The fast forms' sweeps on their own, each against the reference sweep.
class FastSweep : public ::testing::TestWithParam<const SamplerSteps*> {
 protected:
  // The fixture's state set up for the form under test.
  SamplerState& setUpForm(SamplerFixture& f, double beta, unsigned long seed) {
    f.stepKernel = GetParam()->kernel;
    SamplerState& s = f.setUp(beta, seed);
    EXPECT_STREQ(s.steps.form, GetParam()->form);
    return s;
  }
};

// Weights that are negative, NaN or infinite take the defined scan's result.
TEST_P(FastSweep, OddWeightsScanAlike) {
  const double odd[] = {-0.7, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), -0.0, 1e300};
  for (double entry : odd) {
    SamplerFixture reference, fast;
    for (SamplerFixture* f : {&reference, &fast}) {
      f->classTopics = {3, 6};
      f->alpha = {{0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 0},
                  {0.5, entry, 0.5, 0.2, 0.2, entry, 0.2, 0.2, 0.2}};
      fillSmallCorpus(*f, 10, 6, 8);
    }
    SamplerState& a = reference.setUp(0.3, 11);
    for (int k = 0; k < 4; ++k) sweepReference(a);
    const std::uint32_t referenceNext = randomMT();
    SamplerState& b = setUpForm(fast, 0.3, 11);
    for (int k = 0; k < 4; ++k) b.steps.sweep(b);
    EXPECT_EQ(fast.tokenTopic, reference.tokenTopic) << entry;
    EXPECT_EQ(randomMT(), referenceNext);
  }
}

// A run long enough to reach every topic.
TEST_P(FastSweep, GivesTheReferenceTopicsOverALongRun) {
  SamplerFixture reference, fast;
  for (SamplerFixture* f : {&reference, &fast}) {
    f->classTopics = {5, 3, 3};
    f->alpha = {{0.2, 0.2, 0.2, 0.2, 0.2, 0, 0, 0, 0, 0, 0},
                {0.2, 0.2, 0.2, 0.2, 0.2, 0.3, 0.3, 0.3, 0, 0, 0},
                {0.2, 0.2, 0.2, 0.2, 0.2, 0, 0, 0, 1.0, 1.0, 1.0}};
    fillSmallCorpus(*f, 40, 12, 31);
  }
  SamplerState& a = reference.setUp(0.05, 99);
  for (int k = 0; k < 10; ++k) sweepReference(a);
  SamplerState& b = setUpForm(fast, 0.05, 99);
  for (int k = 0; k < 10; ++k) b.steps.sweep(b);
  EXPECT_EQ(fast.tokenTopic, reference.tokenTopic);
  EXPECT_EQ(fast.docTopicCount, reference.docTopicCount);
}

// Each layout of packed counts that holds the corpus, on open rows and on
// whole rows: a class-0 document of the shared block's one topic keeps all
// its tokens in one cell, so that cell holds the largest value a layout
// takes (255, 65535) or one beyond it.
TEST_P(FastSweep, EveryWidthOfPackedCountsGivesTheReferenceRun) {
  for (const int longest : {255, 256, 65535, 65536}) {
    for (const CountLayout layout : {CountLayout::kBytes, CountLayout::kShorts, CountLayout::kInts}) {
      if (longest > (layout == CountLayout::kBytes ? 255 : layout == CountLayout::kShorts ? 65535 : longest)) continue;
      for (const bool onOpenRows : {true, false}) {
        SamplerFixture reference, fast;
        for (SamplerFixture* f : {&reference, &fast}) {
          f->classTopics = {1, 1};
          f->alpha = {{0.4, 0.0}, {0.4, 0.6}};
          fillSmallCorpus(*f, 6, 9, 5);
          f->docClass.push_back(0);
          for (int k = 0; k < longest; ++k) {
            f->tokenDoc.push_back(f->ND);
            f->tokenWord.push_back(k % 2);
          }
          f->ND += 1;
        }
        SamplerState& a = reference.setUp(0.3, 5);
        for (int k = 0; k < 3; ++k) sweepReference(a);
        const std::uint32_t referenceNext = randomMT();
        fast.options.documentRows = onOpenRows ? DocumentRows::kOpen : DocumentRows::kWhole;
        SamplerState& b = setUpForm(fast, 0.3, 5);
        ASSERT_EQ(b.fastSweep->openRows.row0 != nullptr, onOpenRows);
        // The layout under test replaces the set-up's; the group gives both
        // back.
        HostBlocks& blocks = b.fastSweep->blocks;
        b.fastSweep->wordCounts =
            packCountsAs(blocks, layout, b.call.wordTopicCount, b.call.NW, b.NT);
        if (onOpenRows)
          b.fastSweep->openRows = openRowsAs(blocks, layout, b.call.docTopicCount, b.call.ND,
                                            b.NT, b.call.docClass, b.call.NC, b.classTopicEnd);
        else
          b.fastSweep->docCounts =
              packCountsAs(blocks, layout, b.call.docTopicCount, b.call.ND, b.NT);
        for (int k = 0; k < 3; ++k) b.steps.sweep(b);
        const std::string name = std::to_string(longest) + " layout " + std::to_string(static_cast<int>(layout)) +
                                 (onOpenRows ? " open rows" : " whole rows");
        EXPECT_EQ(fast.docTopicCount[(fast.ND - 1) * 2], longest) << name;
        EXPECT_EQ(fast.docTopicCount, reference.docTopicCount) << name;
        EXPECT_EQ(fast.tokenTopic, reference.tokenTopic) << name;
        EXPECT_EQ(fast.wordTopicCount, reference.wordTopicCount) << name;
        EXPECT_EQ(randomMT(), referenceNext) << name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFastForm, FastSweep, ::testing::ValuesIn(fastForms()), FormName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FastSweep);

}  // namespace
}  // namespace velmora
