// The sparse sampler's sweeps: its lists agree with the counts of its
// topics and its tokens stay among their open topics, in every shape of
// blocks; the results depend on P and the seed and not on the threads or
// the processor's forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/partitioned_topics.h"
#include "sampler/sparse/sample_count_rows.h"
#include "sampler/fast/topic_weights.h"
#include "sparse/sparse_test_corpus.h"
#include "support/sparse_chain.h"

namespace velmora {
namespace {

// Runs short chains of the sparse sampler on small generated corpora and checks the state they
// leave behind. The parameterised tests unpack the sampler's word and document lists into dense
// tables or flat rows, then compare them with the sampler's own counts or with a tally of the
// chain's topics. The other fixture hands back only a run's final topics, so that whole runs can
// be compared for equality. Both fixtures keep a host in scope around the chains they build.
struct Shape {
  const char* name;
  int sharedTopics, classes, topicsPerClass;
  int P, T;
  AlphaRule rule;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its name instead of
// the struct's raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }

class SparseSamplerShapes : public ::testing::TestWithParam<Shape> {
 protected:
  StandaloneHost host_{nullptr};
  // Members are constructed in declaration order, so this must stay below host_, whose host() it
  // reads; it is also destroyed first.
  ScopedHost scoped_{host_.host()};
};

// Entry must match the lists' width: 64-bit when words.wide is set, 32-bit otherwise. The result
// is row-major by word: with NT = 12, word 2's count of topic 5 is at 2 * 12 + 5 = 29.
template <typename Entry>
std::vector<int> wordCountsOfLists(const WordTopicLists& words, int NW, int NT) {
  std::vector<int> dense(static_cast<std::size_t>(NW) * NT, 0);
  for (int w = 0; w < NW; ++w) {
    const WordRow<Entry> row = wordRowOf<Entry>(words, w);
    // All places of the row are scanned, and a zero entry is passed over before its topic and
    // count are unpacked.
    for (int k = 0; k < row.places; ++k)
      if (row.entry[k] != 0) dense[static_cast<std::size_t>(w) * NT + row.topicAt(k)] += row.countAt(k);
  }
  return dense;
}

// Unlike a word row, a document's row is read only up to its used length, so no test for empty
// entries is needed.
std::vector<int> docCountsOfLists(const DocTopicLists& docs, int ND, int NT) {
  std::vector<int> dense(static_cast<std::size_t>(ND) * NT, 0);
  for (int d = 0; d < ND; ++d)
    for (int k = 0; k < docs.row[d].used; ++k) {
      const TopicCount entry = docRow(docs, d)[k];
      dense[static_cast<std::size_t>(d) * NT + entry.topic] += entry.count;
    }
  return dense;
}

TEST_P(SparseSamplerShapes, ListsAgreeWithTheTopicsAndTokensStayOpen) {
  const Shape shape = GetParam();
  Corpus corpus;
  FitConfig config;
  smallRealisticCorpus(shape.sharedTopics, shape.classes, shape.topicsPerClass, corpus, config);
  config.options.alphaRule = shape.rule;
  // Unequal priors within the blocks, one of them 0.
  for (auto& alpha : config.classAlpha)
    for (std::size_t t = 0; t < alpha.size(); ++t)
      if (alpha[t] > 0) alpha[t] = t == 1 ? 0.0 : 0.05 + 0.1 * (t % 4);
  // The chain is built once the priors are final. Where all were positive, topics 0 to 4 now have
  // 0.05, 0, 0.25, 0.35 and 0.05; a prior that was 0 stays 0.
  SparseChain chain(corpus, config, {shape.P, shape.T}, 9);
  for (int iteration = 0; iteration < 4; ++iteration) chain.burninIteration();

  const int NT = chain.NT();
  const std::vector<int> topics = chain.topics();
  std::vector<int> wordCount(static_cast<std::size_t>(corpus.NW) * NT), docCount(static_cast<std::size_t>(corpus.ND) * NT),
      topicCount(NT);
  copyCountsOut(chain.sampler().topics, wordCount.data(), docCount.data(), topicCount.data());
  const SparseSampler& s = chain.sampler();
  EXPECT_EQ(s.words.wide ? wordCountsOfLists<std::uint64_t>(s.words, corpus.NW, NT)
                         : wordCountsOfLists<std::uint32_t>(s.words, corpus.NW, NT),
            wordCount);
  EXPECT_EQ(docCountsOfLists(s.docs, corpus.ND, NT), docCount);
  EXPECT_EQ(std::vector<int>(s.topics.topicCount, s.topics.topicCount + NT), topicCount);
  for (std::size_t j = 0; j < topics.size(); ++j) {
    // The token's document gives its class, and the class gives the open topics.
    const OpenTopics open = openTopicsOf(chain.view().classTopicEnd, corpus.docClass[corpus.tokenDoc[j]]);
    ASSERT_TRUE(open.holds(topics[j])) << "token " << j << " at topic " << topics[j];
  }
}

// Row k spans start[k] up to start[k + 1], so start needs keys + 1 offsets and equal neighbours
// give an empty row. Entries (2, 5) and (7, 1) become 2, 5, 7, 1; keeping the order lets the
// comparison check the topics' order too.
std::vector<std::vector<int>> rowsOf(const int* start, const CountEntry* entry, int keys) {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(keys));
  for (int k = 0; k < keys; ++k)
    for (int i = start[k]; i < start[k + 1]; ++i) {
      rows[static_cast<std::size_t>(k)].push_back(entry[i].topic);
      rows[static_cast<std::size_t>(k)].push_back(entry[i].count);
    }
  return rows;
}

// A sample's rows read from the lists are those tallied from the tokens'
// topics: the same entries, topics ascending, after sweeps have moved the
// lists' entries about.
TEST_P(SparseSamplerShapes, SampleRowsFromTheListsAreTheRowsOfTheTopics) {
  const Shape shape = GetParam();
  Corpus corpus;
  FitConfig config;
  smallRealisticCorpus(shape.sharedTopics, shape.classes, shape.topicsPerClass, corpus, config);
  config.options.alphaRule = shape.rule;
  SparseChain chain(corpus, config, {shape.P, shape.T}, 5);
  for (int iteration = 0; iteration < 3; ++iteration) chain.burninIteration();

  SampleCountRows tallied, copied;
  const std::vector<int> topics = chain.topics();
  tallySampleCountRows(tallied, chain.view(), chain.NT(), topics.data());
  copySampleCountRows(copied, chain.sampler().words, chain.sampler().docs, corpus.NW, corpus.ND);
  // Checked before the copied arrays are read, and fatal, since the comparisons below need them.
  ASSERT_TRUE(copied.made);
  EXPECT_EQ(rowsOf(copied.wordStart, copied.wordEntry, corpus.NW),
            rowsOf(tallied.wordStart, tallied.wordEntry, corpus.NW));
  EXPECT_EQ(rowsOf(copied.docStart, copied.docEntry, corpus.ND),
            rowsOf(tallied.docStart, tallied.docEntry, corpus.ND));
  releaseGroup(tallied);
  releaseGroup(copied);
}

// The name generator's results become part of the test names, so they must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, SparseSamplerShapes,
    ::testing::Values(Shape{"plain", 12, 0, 0, 1, 1, AlphaRule::kJointBlocks},
                      Shape{"blocked", 6, 3, 2, 1, 1, AlphaRule::kJointBlocks},
                      Shape{"blockedPerClass", 6, 3, 2, 3, 2, AlphaRule::kPerClass},
                      Shape{"emptyClassBlocks", 6, 3, 0, 4, 4, AlphaRule::kJointBlocks},
                      Shape{"manyTopicsPartitioned", 150, 2, 70, 16, 8, AlphaRule::kJointBlocks}),
    [](const ::testing::TestParamInfo<Shape>& shape) { return std::string(shape.param.name); });

class SparseSamplerRuns : public ::testing::Test {
 protected:
  // The topics after three burn-in iterations.
  std::vector<int> topicsAfterRun(const PartitionedSweepOptions& options, bool portable = false,
                                  std::uint64_t seed = 4) {
    Corpus corpus;
    FitConfig config;
    // The corpus keeps its own default seed, so the seed argument changes the chain and not the
    // data.
    smallRealisticCorpus(10, 3, 2, corpus, config);
    config.options.alphaRule = AlphaRule::kJointBlocks;
    SparseChain chain(corpus, config, options, seed);
    // Cleared before the first iteration, so that no sweep of a portable run uses the AVX2 form.
    if (portable) chain.sampler().avx2 = false;
    for (int iteration = 0; iteration < 3; ++iteration) chain.burninIteration();
    return chain.topics();
  }

  StandaloneHost host_{nullptr};
  ScopedHost scoped_{host_.host()};
};

TEST_F(SparseSamplerRuns, GiveTheSameBitsOnAnyNumberOfThreads) {
  for (const int P : {8, 16}) {
    const std::vector<int> oneThread = topicsAfterRun({P, 1});
    for (const int T : {2, 8}) EXPECT_EQ(topicsAfterRun({P, T}), oneThread) << "P = " << P << ", T = " << T;
  }
  // Equality alone would also hold if the options and seed were ignored; these two checks rule
  // that out.
  EXPECT_NE(topicsAfterRun({8, 1}), topicsAfterRun({16, 1})) << "P is part of the result";
  EXPECT_NE(topicsAfterRun({8, 1}, false, 5), topicsAfterRun({8, 1})) << "so is the seed";
}

TEST_F(SparseSamplerRuns, GiveTheSameBitsInThePortableForm) {
  // Without AVX2 there is no second form to compare with the portable one.
  if (!avx2FormsRun()) GTEST_SKIP() << "no AVX2 form on this processor";
  EXPECT_EQ(topicsAfterRun({4, 2}, true), topicsAfterRun({4, 2}));
}

}  // namespace
}  // namespace velmora
