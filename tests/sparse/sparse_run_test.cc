// The sparse sampler as a run (Sampler::kSparse through fit() and the
// step table): the same bits on any number of threads, results that agree
// with themselves, every block given back, and the options and models it
// refuses before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/sparse/sparse_run.h"
#include "sparse/sparse_test_corpus.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

struct SparseRun {
  Corpus corpus;
  FitConfig config;

  explicit SparseRun(AlphaRule rule = AlphaRule::kJointBlocks) {
    smallRealisticCorpus(6, 3, 2, corpus, config);
    config.N = 6;
    config.NS = 2;
    config.LAG = 3;
    config.SEED = 11;
    config.options.alphaRule = rule;
    config.options.alphaStep = AlphaStep::kMinka;
    config.options.sampler = Sampler::kSparse;
  }

  FitResults run(StandaloneHost& host) const { return fit(corpus, config, host.host()); }
  FitResults run() const {
    StandaloneHost host(nullptr);
    return run(host);
  }
};

void expectSameResults(const FitResults& a, const FitResults& b, const std::string& what) {
  EXPECT_EQ(a.tokenTopic, b.tokenTopic) << what;
  EXPECT_EQ(a.wordTopicCount, b.wordTopicCount) << what;
  EXPECT_EQ(a.loglikTrace, b.loglikTrace) << what;
  EXPECT_EQ(a.classAlpha, b.classAlpha) << what;
  EXPECT_EQ(a.beta, b.beta) << what;
  EXPECT_EQ(a.wordTopicSamples, b.wordTopicSamples) << what;
  EXPECT_EQ(a.docTopicSamples, b.docTopicSamples) << what;
}

TEST(SparseRun, GivesTheSameBitsOnAnyNumberOfThreads) {
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass}) {
    SparseRun run(rule);
    run.config.options.partitions = 8;
    run.config.options.threads = 1;
    const FitResults oneThread = run.run();
    for (int T : {2, 8, 0}) {
      run.config.options.threads = T;
      expectSameResults(run.run(), oneThread, "T = " + std::to_string(T));
    }
    run.config.options.partitions = 4;
    run.config.options.threads = 1;
    EXPECT_NE(run.run().tokenTopic, oneThread.tokenTopic) << "P is part of the result";
    run.config.options.partitions = 8;
    run.config.SEED = 12;
    EXPECT_NE(run.run().tokenTopic, oneThread.tokenTopic) << "so is SEED";
  }
}

// The topics, the dense counts and the last sample's word estimates all
// describe the same final state; alpha stays 0 outside the open topics.
TEST(SparseRun, ResultsAgreeWithTheTopics) {
  SparseRun run;
  run.config.NS = 1;
  run.config.LAG = 1;
  const FitResults r = run.run();
  const int NT = r.NT;
  std::vector<int> wordCount(r.wordTopicCount.size()), docCount(r.docTopicCount.size()), topicCount(NT);
  for (std::size_t j = 0; j < r.tokenTopic.size(); ++j) {
    const int t = r.tokenTopic[j];
    wordCount[static_cast<std::size_t>(run.corpus.tokenWord[j]) * NT + t] += 1;
    docCount[static_cast<std::size_t>(run.corpus.tokenDoc[j]) * NT + t] += 1;
    topicCount[static_cast<std::size_t>(t)] += 1;
  }
  EXPECT_EQ(r.wordTopicCount, wordCount);
  EXPECT_EQ(r.docTopicCount, docCount);
  EXPECT_EQ(r.topicCount, topicCount);
  for (int w = 0; w < run.corpus.NW; ++w)
    for (int t = 0; t < NT; ++t) {
      const std::size_t i = static_cast<std::size_t>(w) * NT + t;
      ASSERT_DOUBLE_EQ(r.wordTopicSamples[0][i],
                       (wordCount[i] + r.beta) / (topicCount[t] + run.corpus.NW * r.beta));
    }
  std::vector<int> classTopicEnd;
  for (int topics : run.config.classTopics) classTopicEnd.push_back((classTopicEnd.empty() ? 0 : classTopicEnd.back()) + topics);
  for (int c = 0; c < static_cast<int>(r.classAlpha.size()); ++c) {
    const domain::OpenTopics open = domain::openTopicsOf(classTopicEnd.data(), c);
    for (int t = 0; t < NT; ++t) {
      if (open.holds(t)) continue;
      EXPECT_EQ(r.classAlpha[static_cast<std::size_t>(c)][static_cast<std::size_t>(t)], 0.0);
    }
  }
  for (double loglik : r.loglikTrace) EXPECT_LT(loglik, 0.0);
}

// A run stopped by its observer still hands back the topics it reached.
TEST(SparseRun, AStoppedRunHandsBackItsTopics) {
  SparseRun run;
  run.config.observer = {nullptr, [](void*, const IterationView& view) { return view.iteration < 2; }};
  const FitResults r = run.run();
  EXPECT_TRUE(r.report.stopped);
  std::vector<int> topicCount(static_cast<std::size_t>(r.NT));
  for (int t : r.tokenTopic) topicCount[static_cast<std::size_t>(t)] += 1;
  EXPECT_EQ(r.topicCount, topicCount);
}

// Runs that end in their burn-in (NS = 0: the last sweep gives the
// sampler back before its log-likelihood) or that have none.
TEST(SparseRun, GivesBackEveryBlockItTakes) {
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass})
    for (int N : {0, 4})
      for (int NS : {0, 2}) {
        SparseRun run(rule);
        run.config.N = N;
        run.config.NS = NS;
        StandaloneHost host(nullptr);
        const FitResults results = run.run(host);
        EXPECT_GT(host.allocationCount(), 0);
        EXPECT_EQ(host.blocksHeld(), 0u) << "rule " << static_cast<int>(rule) << " N " << N << " NS " << NS;
        for (double loglik : results.loglikTrace) EXPECT_LT(loglik, 0.0) << "N " << N << " NS " << NS;
        EXPECT_EQ(results.loglikTrace.size(), static_cast<std::size_t>(N));
      }
}

TEST(SparseRun, RefusesWhatItCannotRunBeforeItStarts) {
  struct Case {
    const char* name;
    void (*change)(FitConfig&);
    const char* message;
  };
  const Case cases[] = {
      {"no partitions", [](FitConfig& c) { c.options.partitions = 0; }, "partitions must be from 1 to 256, not 0"},
      {"too many partitions", [](FitConfig& c) { c.options.partitions = 257; }, "not 257"},
      {"negative threads", [](FitConfig& c) { c.options.threads = -1; }, "threads must be at least 1"},
      {"more threads than partitions",
       [](FitConfig& c) {
         c.options.partitions = 4;
         c.options.threads = 5;
       },
       "threads (5) must not exceed partitions (4)"},
      {"the defined alpha step", [](FitConfig& c) { c.options.alphaStep = AlphaStep::kDefined; },
       "minka step only"},
      {"alpha outside the open topics", [](FitConfig& c) { c.classAlpha[1].back() = 0.5; }, "outside"},
  };
  for (const Case& test : cases) {
    SparseRun run;
    test.change(run.config);
    const std::string error = findInputError(run.corpus, run.config);
    EXPECT_NE(error.find(test.message), std::string::npos) << test.name << ": " << error;
    StandaloneHost host(nullptr);
    EXPECT_THROW(run.run(host), InputError) << test.name;
    EXPECT_EQ(host.allocationCount(), 0) << test.name << ": nothing ran";
  }
  SparseRun fixedAlpha;
  fixedAlpha.config.options.alphaStep = AlphaStep::kDefined;
  fixedAlpha.config.options.reestimateAlpha = false;
  EXPECT_EQ(findInputError(fixedAlpha.corpus, fixedAlpha.config), "") << "no alpha step, no refusal";
  fixedAlpha.config.options.sampler = Sampler::kExact;
  fixedAlpha.config.options.threads = 99;
  fixedAlpha.config.options.partitions = 0;
  EXPECT_EQ(findInputError(fixedAlpha.corpus, fixedAlpha.config), "") << "the exact sampler takes neither";
  // The exact sampler's own threads, its burn-in's, are 0 to 8.
  fixedAlpha.config.options.burninThreads = 8;
  EXPECT_EQ(findInputError(fixedAlpha.corpus, fixedAlpha.config), "");
  for (int threads : {9, -1}) {
    fixedAlpha.config.options.burninThreads = threads;
    EXPECT_EQ(findInputError(fixedAlpha.corpus, fixedAlpha.config),
              "burninThreads must be from 0 to 8 (0: the run chooses), not " +
                  std::to_string(threads));
  }
}

}  // namespace
}  // namespace velmora
