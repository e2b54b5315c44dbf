// The burn-in steps from the partitioned samplers' lists against the run's
// own steps on the same counts: the minka alpha step to the bit, beta's
// step and the word log-likelihood to the last bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "exactness.h"
#include "sampler/sampler_fixture.h"
#include "sampler/sparse/corpus_view.h"
#include "sampler/sparse/sparse_burnin.h"
#include "sampler/sparse/word_topic_lists.h"

namespace velmora {
namespace {

// Random blocks, priors and counts (mostly small, now and then large, none
// outside a document's open topics), as tokens with their topics; under
// the per-class rule each class's shared entries differ.
struct RandomCounts {
  // Entry 0 is the size of the block all classes share, entry k the size of class k's own block.
  // The blocks follow one another in topic numbering, so the entries add up to NT.
  std::vector<int> classTopics;
  // One row per class, each as long as all NT topics; entries outside the class's open topics stay
  // 0.
  std::vector<std::vector<double>> alpha;
  // docClass has one entry per document. The other three run in parallel, one entry per token.
  std::vector<int> docClass, tokenWord, tokenDoc, tokenTopic;
  int NW = 7;
};

// The same seed gives different corpora under the two rules once there is a second class: the
// joint rule copies the shared priors instead of drawing them, which shifts every later draw.
RandomCounts makeRandomCounts(std::uint32_t seed, AlphaRule rule) {
  std::mt19937 pick(seed);
  auto below = [&pick](int n) { return static_cast<int>(pick() % static_cast<unsigned>(n)); };
  const double priors[] = {0.05, 0.1, 0.37, 1.0, 2.5};
  RandomCounts c;
  // From 1 to 4 classes. The shared block gets 1 to 3 topics and is therefore never empty; a
  // class's own block gets 0 to 2.
  const int NC = 1 + below(4);
  c.classTopics.push_back(1 + below(3));
  for (int k = 1; k < NC; ++k) c.classTopics.push_back(below(3));
  int NT = 0;
  for (int topics : c.classTopics) NT += topics;
  c.alpha.assign(NC, std::vector<double>(NT, 0.0));
  int blockStart = c.classTopics[0];
  for (int k = 0; k < NC; ++k) {
    for (int t = 0; t < c.classTopics[0]; ++t)
      c.alpha[k][t] = rule == AlphaRule::kPerClass || k == 0 ? priors[below(5)] : c.alpha[0][t];
    if (k == 0) continue;
    for (int t = blockStart; t < blockStart + c.classTopics[k]; ++t) c.alpha[k][t] = priors[below(5)];
    // Only the first topic of the block is switched off. It stays open, so documents of the class
    // may still hold tokens there with a prior of 0.
    if (c.classTopics[k] > 0 && below(4) == 0) c.alpha[k][blockStart] = 0.0;  // a topic switched off
    blockStart += c.classTopics[k];
  }
  const int ND = 1 + below(10);
  for (int d = 0; d < ND; ++d) c.docClass.push_back(below(NC));
  for (int d = 0; d < ND; ++d) {
    // A document of class 0 has the shared block alone; its second range is empty.
    const OpenTopics open{c.classTopics[0], 0, 0};
    // Sums the blocks before the document's own. With blocks {2, 1, 2} and class 2, begin is 2 + 1
    // = 3, so topics 0, 1, 3 and 4 are open and topic 2 is not.
    int begin = c.classTopics[0];
    for (int k = 1; k < c.docClass[d]; ++k) begin += c.classTopics[k];
    const OpenTopics classOpen =
        c.docClass[d] == 0 ? open : OpenTopics{open.sharedEnd, begin, begin + c.classTopics[c.docClass[d]]};
    for (int t = 0; t < NT; ++t) {
      if (!classOpen.holds(t)) continue;
      // About one topic in six gets 60 to 139 tokens, the others 0 to 3, so that small and large
      // counts both occur and some open topics have none.
      const int count = below(6) == 0 ? 60 + below(80) : below(4);
      for (int n = 0; n < count; ++n) {
        c.tokenDoc.push_back(d);
        c.tokenWord.push_back(below(c.NW));
        c.tokenTopic.push_back(t);
      }
    }
  }
  // Topic 0 suits any document, since the shared block has at least one topic.
  if (c.tokenDoc.empty()) {  // one token, so that the corpus is not empty
    c.tokenDoc.push_back(0);
    c.tokenWord.push_back(0);
    c.tokenTopic.push_back(0);
  }
  return c;
}

// The run's state over the same counts.
SamplerState& stateOf(SamplerFixture& f, const RandomCounts& c, AlphaRule rule, double beta) {
  // The fixture's inputs are all in place before it is wired and set up. The returned state
  // belongs to the fixture, which must outlive its use.
  f.options.alphaRule = rule;
  f.options.alphaStep = AlphaStep::kMinka;
  f.classTopics = c.classTopics;
  f.alpha = c.alpha;
  f.docClass = c.docClass;
  f.NW = c.NW;
  f.ND = static_cast<int>(c.docClass.size());
  f.tokenWord = c.tokenWord;
  f.tokenDoc = c.tokenDoc;
  f.wire(beta);
  seedMT(1);
  setUpSampler(f.s);
  const int NT = f.totalTopics();
  // Whatever counts the set-up left are cleared and built again from the given topics, so that the
  // run's steps see the same counts as the lists.
  std::fill(f.wordTopicCount.begin(), f.wordTopicCount.end(), 0);
  std::fill(f.docTopicCount.begin(), f.docTopicCount.end(), 0);
  std::fill(f.topicCount.begin(), f.topicCount.end(), 0);
  for (std::size_t j = 0; j < c.tokenTopic.size(); ++j) {
    f.wordTopicCount[c.tokenWord[j] * NT + c.tokenTopic[j]] += 1;
    f.docTopicCount[c.tokenDoc[j] * NT + c.tokenTopic[j]] += 1;
    f.topicCount[c.tokenTopic[j]] += 1;
  }
  // NWbeta is kept as a value of its own and must change together with beta.
  f.s.loop.beta = beta;
  f.s.loop.NWbeta = c.NW * beta;
  return f.s;
}

// Builds the lists straight from the tokens and releases them at the end. The view only points
// into the given counts and into classTopicEnd here, so the counts must outlive this object.
struct ListsOf {
  std::vector<int> classTopicEnd;
  CorpusView view;
  DocTopicLists docs;
  WordTopicLists words;

  explicit ListsOf(const RandomCounts& c) {
    int end = 0;
    // Running sums: blocks {2, 1, 2} give ends {2, 3, 5}. After the loop, end is the number of
    // topics, which both builders need.
    for (int topics : c.classTopics) classTopicEnd.push_back(end += topics);
    const int ND = static_cast<int>(c.docClass.size());
    view = CorpusView{c.NW, ND, static_cast<int>(c.classTopics.size()),
                      static_cast<int>(c.tokenWord.size()), c.tokenWord.data(), c.tokenDoc.data(),
                      c.docClass.data(), classTopicEnd.data()};
    std::vector<int> open(ND);
    for (int d = 0; d < ND; ++d) open[d] = openTopicsOf(classTopicEnd.data(), c.docClass[d]).count();
    std::vector<int> docOrder(ND);
    // Documents, and words further down, are taken in their plain order.
    for (int d = 0; d < ND; ++d) docOrder[d] = d;
    docs = buildDocTopicLists(ND, end, open.data(), view.ntokens, c.tokenDoc.data(), c.tokenTopic.data(),
                              docOrder.data());
    std::vector<int> order(c.NW);
    for (int w = 0; w < c.NW; ++w) order[w] = w;
    words = buildWordTopicLists(c.NW, end, view.ntokens, c.tokenWord.data(), c.tokenTopic.data(), order.data());
  }
  ~ListsOf() {
    releaseDocTopicLists(docs);
    releaseWordTopicLists(words);
  }
};

class SparseBurninSteps : public ::testing::TestWithParam<AlphaRule> {};

TEST_P(SparseBurninSteps, AlphaFromListsIsTheRunsMinkaStepToTheBit) {
  const AlphaRule rule = GetParam();
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    const RandomCounts c = makeRandomCounts(seed, rule);
    SamplerFixture f;
    SamplerState& s = stateOf(f, c, rule, 0.1);
    ListsOf lists(c);
    // The list step writes into its own copy, while the run's step writes into the fixture's
    // alpha. Both start from the same values.
    std::vector<std::vector<double>> alpha = c.alpha;
    std::vector<double*> rows;
    for (auto& row : alpha) rows.push_back(row.data());
    SparseBurnin burnin = createSparseBurnin(lists.view, rule, rows.data());
    for (int step = 0; step < 2; ++step) {  // twice: the second from the first's vectors
      if (rule == AlphaRule::kJointBlocks)
        updateJointAlphaMinka(s);
      else
        updatePerClassAlphaMinka(s);
      updateAlphaFromLists(burnin, lists.docs, rows.data());
      // Exact under SSE2; under x87 one step's ulps, and the second step
      // starts from the first's.
      for (std::size_t k = 0; k < alpha.size(); ++k)
        for (std::size_t t = 0; t < alpha[k].size(); ++t)
          ASSERT_PRED_FORMAT3(sameDoubleWithin, alpha[k][t], f.alpha[k][t], (step + 1) * kX87StepUlps)
              << "seed " << seed << " step " << step << " class " << k << " topic " << t;
    }
    releaseSparseBurnin(burnin);
  }
}

TEST_P(SparseBurninSteps, BetaAndLoglikFromCellsAreTheRunsSums) {
  const AlphaRule rule = GetParam();
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    const RandomCounts c = makeRandomCounts(seed, rule);
    // Runs through seven values from 0.01 to 1.21; seed 8, for instance, gives 0.01 + 0.2 * 1 =
    // 0.21.
    const double beta = 0.01 + 0.2 * (seed % 7);
    SamplerFixture f;
    SamplerState& s = stateOf(f, c, rule, beta);
    ListsOf lists(c);
    std::vector<double*> rows;
    // The rows are passed as writable only to fit the signature; no alpha step runs in this test.
    for (const auto& row : c.alpha) rows.push_back(const_cast<double*>(row.data()));
    SparseBurnin burnin = createSparseBurnin(lists.view, rule, rows.data());
    // The tally has to come first, as beta's step and the log-likelihood below both work from the
    // tallied cells.
    tallyWordTopicCells(burnin, lists.words);
    const double expectedBeta = updateBetaReference(s);
    const double expectedLoglik = wordLoglikReference(s);
    // Both calls take the starting beta, not the updated one. The tolerance is relative here; the
    // log-likelihood's has an absolute part as well, so a value of -1000 may differ by 1.1e-8 and
    // one near 0 still has 1e-9 of room.
    EXPECT_NEAR(updateBetaFromCells(burnin, s.call.topicCount, beta), expectedBeta, 1e-12 * expectedBeta) << seed;
    EXPECT_NEAR(wordLoglikFromCells(burnin, s.call.topicCount, beta), expectedLoglik,
                1e-11 * std::fabs(expectedLoglik) + 1e-9)
        << seed;
    releaseSparseBurnin(burnin);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, SparseBurninSteps,
                         ::testing::Values(AlphaRule::kJointBlocks, AlphaRule::kPerClass),
                         [](const ::testing::TestParamInfo<AlphaRule>& rule) {
                           // The name becomes part of the test's name, where googletest takes only
                           // letters, digits and underscores.
                           return rule.param == AlphaRule::kJointBlocks ? "jointBlocks" : "perClass";
                         });

}  // namespace
}  // namespace velmora
