// The sparse sampler's results kept without dense count arrays: the
// topics of every token, the samples (each one, and their mean), the
// log-likelihood trace, alpha and beta are the very bits the run gave when
// it kept dense document-topic and word-topic counts and dense samples.
// The checksums were taken from that run; those at the default P (16),
// where each document is opened in many groups a sweep, from the sweep
// before it held a staying token's removal aside and closed documents in
// place, which must not change a bit. Every case gives them on one thread
// and on four (where P allows), in both layouts of the samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "exactness.h"
#include "lda_corpus.h"
#include "sampler/api/fit.h"
#include "sparse/sparse_test_corpus.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

class Checksum {
 public:
  template <typename T>
  void add(const std::vector<T>& values) {
    add(values.data(), values.size() * sizeof(T));
  }
  void add(const void* data, std::size_t bytes) {
    const unsigned char* byte = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ byte[i]) * 1099511628211ULL;
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ULL;
};

std::uint64_t checksumOf(const FitResults& r) {
  Checksum sum;
  sum.add(r.tokenTopic);
  sum.add(r.topicCount);
  for (const auto& sample : r.wordTopicSamples) sum.add(sample);
  for (const auto& sample : r.docTopicSamples) sum.add(sample);
  sum.add(r.loglikTrace);
  for (const auto& alpha : r.classAlpha) sum.add(alpha);
  sum.add(&r.beta, sizeof r.beta);
  return sum.value();
}

// Class-blocked: 6 shared topics, 3 classes of 2, long-tailed lengths.
void blockedCorpus(Corpus& corpus, FitConfig& config) {
  smallRealisticCorpus(6, 3, 2, corpus, config);
}

// Drawn from an LDA model of 20 topics, fitted with 40; three documents
// at the end have no token.
void ldaCorpus(Corpus& corpus, FitConfig& config) {
  LdaCorpusShape shape;
  shape.ND = 120;
  shape.NW = 500;
  shape.topics = 20;
  shape.wordsPerTopic = 25;
  const LdaCorpus drawn = drawLdaCorpus(shape);
  corpus = Corpus{};
  corpus.NW = drawn.NW;
  corpus.ND = drawn.ND + 3;
  corpus.tokenWord = drawn.tokenWord;
  for (int d = 0; d < drawn.ND; ++d)
    for (int j = 0; j < drawn.docLength; ++j) corpus.tokenDoc.push_back(d);
  corpus.docClass.assign(static_cast<std::size_t>(corpus.ND), 0);
  config = FitConfig{};
  config.classTopics = {40};
  config.classAlpha = {std::vector<double>(40, 0.1)};
  config.beta = 0.01;
}

struct GoldenCase {
  const char* name;
  void (*corpus)(Corpus&, FitConfig&);
  int partitions;
  SampleKeeping keeping;
  std::uint64_t rowMajor;     // the checksum with row-major samples
  std::uint64_t columnMajor;  // and with column-major ones
};

FitResults runCase(const GoldenCase& c, int threads, SampleLayout layout) {
  Corpus corpus;
  FitConfig config;
  c.corpus(corpus, config);
  config.N = 6;
  config.NS = 3;
  config.LAG = 2;
  config.SEED = 7;
  config.options.alphaStep = AlphaStep::kMinka;
  config.options.sampler = Sampler::kSparse;
  config.options.partitions = c.partitions;
  config.options.threads = threads;
  config.options.sampleLayout = layout;
  config.sampleKeeping = c.keeping;
  StandaloneHost host(nullptr);
  return fit(corpus, config, host.host());
}

// The checksums hold only where every operation rounds to double; under
// x87 the sparse sampler's own sums round otherwise.
TEST(SparseSampleStorage, GivesTheBitsOfTheDenseRun) {
  if (kX87Evaluation) GTEST_SKIP() << "the checksums are of double evaluation";
  const GoldenCase cases[] = {
      {"blocked, P = 1, every sample", blockedCorpus, 1, SampleKeeping::kEvery,
       0x0439124406f72405ULL, 0x4ee928f3f1c0478dULL},
      {"blocked, P = 8, every sample", blockedCorpus, 8, SampleKeeping::kEvery,
       0xe0350a4d48fa94bdULL, 0x3cd0cb1c441d3b3dULL},
      {"blocked, P = 1, mean", blockedCorpus, 1, SampleKeeping::kMean, 0x1680602ae49d2febULL,
       0xb823599aebfcde2fULL},
      {"blocked, P = 8, mean", blockedCorpus, 8, SampleKeeping::kMean, 0x59723a9450034e30ULL,
       0xab055e4843271738ULL},
      {"lda, P = 1, every sample", ldaCorpus, 1, SampleKeeping::kEvery, 0x42c0586470694dbdULL,
       0x58ace90d5784f7fdULL},
      {"lda, P = 8, every sample", ldaCorpus, 8, SampleKeeping::kEvery, 0xc79b648fcad85b6aULL,
       0xf60046af865cc542ULL},
      {"lda, P = 1, mean", ldaCorpus, 1, SampleKeeping::kMean, 0x66e4b359c12fd83aULL,
       0xe3a60273f9ac4e2aULL},
      {"lda, P = 8, mean", ldaCorpus, 8, SampleKeeping::kMean, 0xe42968691b9e0a41ULL,
       0x3ed0ddb490e54571ULL},
      {"blocked, P = 16, every sample", blockedCorpus, 16, SampleKeeping::kEvery,
       0x03badfe7bae402beULL, 0x8f1a4e063893a86eULL},
      {"blocked, P = 16, mean", blockedCorpus, 16, SampleKeeping::kMean, 0xc56e2d7e0f506b33ULL,
       0x8774546169c08c77ULL},
      {"lda, P = 16, every sample", ldaCorpus, 16, SampleKeeping::kEvery, 0xe8d44c35c8595fdcULL,
       0x5c7ecba9a3a1ac14ULL},
      {"lda, P = 16, mean", ldaCorpus, 16, SampleKeeping::kMean, 0x8096620e4373163dULL,
       0x1015fe13ab6189a1ULL},
  };
  for (const GoldenCase& c : cases)
    for (SampleLayout layout : {SampleLayout::kRowMajor, SampleLayout::kColumnMajor})
      for (int threads : {1, c.partitions < 4 ? c.partitions : 4}) {
        const std::uint64_t expected =
            layout == SampleLayout::kRowMajor ? c.rowMajor : c.columnMajor;
        EXPECT_EQ(checksumOf(runCase(c, threads, layout)), expected)
            << c.name << (layout == SampleLayout::kRowMajor ? ", row-major" : ", column-major")
            << ", " << threads << " threads";
      }
}

// The estimates of the final topics' dense counts, as a run's sample
// gives them (row-major): (n_wt + beta) / (n_t + NW beta), and each
// document's (n_dt + alpha_t) over its class's alpha total plus its tokens.
void estimatesOfTopics(const Corpus& corpus, const FitResults& r, std::vector<double>& phi,
                       std::vector<double>& theta) {
  const std::size_t NT = static_cast<std::size_t>(r.NT);
  std::vector<int> wordCount(static_cast<std::size_t>(corpus.NW) * NT, 0);
  std::vector<int> docCount(static_cast<std::size_t>(corpus.ND) * NT, 0), docLength(corpus.ND, 0);
  for (std::size_t j = 0; j < r.tokenTopic.size(); ++j) {
    const std::size_t t = static_cast<std::size_t>(r.tokenTopic[j]);
    wordCount[static_cast<std::size_t>(corpus.tokenWord[j]) * NT + t] += 1;
    docCount[static_cast<std::size_t>(corpus.tokenDoc[j]) * NT + t] += 1;
    docLength[static_cast<std::size_t>(corpus.tokenDoc[j])] += 1;
  }
  const double NWbeta = static_cast<double>(corpus.NW) * r.beta;
  phi.resize(wordCount.size());
  for (std::size_t i = 0; i < wordCount.size(); ++i)
    phi[i] = (wordCount[i] + r.beta) / (r.topicCount[i % NT] + NWbeta);
  theta.resize(docCount.size());
  for (std::size_t d = 0; d < static_cast<std::size_t>(corpus.ND); ++d) {
    const std::vector<double>& alpha = r.classAlpha[static_cast<std::size_t>(corpus.docClass[d])];
    double alphaSum = 0.0;
    for (std::size_t t = 0; t < NT; ++t) alphaSum += alpha[t];
    const double denominator = alphaSum + docLength[d];
    for (std::size_t t = 0; t < NT; ++t)
      theta[d * NT + t] = (docCount[d * NT + t] + alpha[t]) / denominator;
  }
}

// A run whose last iteration stores a sample makes that sample's rows
// once the sampler is given back, from the final topics; the sample is
// the estimate of those topics, bit for bit, however the partitions and
// threads, and at any lag that ends on a sample (N - 1 a multiple of LAG:
// the samples are stored at the multiples of LAG from N on).
TEST(SparseSampleStorage, TheLastIterationsSampleIsThatOfTheFinalTopics) {
  if (kX87Evaluation) GTEST_SKIP() << "the estimates are of double evaluation";
  struct Case {
    void (*corpus)(Corpus&, FitConfig&);
    int partitions, threads, N, NS, LAG;
  };
  const Case cases[] = {{blockedCorpus, 1, 1, 4, 2, 1},
                        {blockedCorpus, 8, 4, 5, 3, 2},
                        {ldaCorpus, 16, 2, 3, 1, 1},
                        {ldaCorpus, 3, 3, 7, 2, 3}};
  for (const Case& c : cases) {
    Corpus corpus;
    FitConfig config;
    c.corpus(corpus, config);
    config.N = c.N;
    config.NS = c.NS;
    config.LAG = c.LAG;
    config.SEED = 3;
    config.options.alphaStep = AlphaStep::kMinka;
    config.options.sampler = Sampler::kSparse;
    config.options.partitions = c.partitions;
    config.options.threads = c.threads;
    config.denseCounts = false;
    StandaloneHost host(nullptr);
    const FitResults r = fit(corpus, config, host.host());
    ASSERT_EQ(r.wordTopicSamples.size(), static_cast<std::size_t>(c.NS));
    std::vector<double> phi, theta;
    estimatesOfTopics(corpus, r, phi, theta);
    EXPECT_EQ(r.wordTopicSamples.back(), phi) << "P = " << c.partitions << ", LAG = " << c.LAG;
    EXPECT_EQ(r.docTopicSamples.back(), theta) << "P = " << c.partitions << ", LAG = " << c.LAG;
  }
}

// The sparse sampler visits the tokens in its own order: a run that keeps
// no visiting order (whose shuffle takes its draws alone) gives the bits
// of one that keeps it, and holds none.
TEST(SparseSampleStorage, WithoutTheVisitingOrderTheBitsAreTheSame) {
  for (auto make : {blockedCorpus, ldaCorpus}) {
    Corpus corpus;
    FitConfig config;
    make(corpus, config);
    config.N = 4;
    config.NS = 2;
    config.LAG = 2;
    config.SEED = 5;
    config.options.alphaStep = AlphaStep::kMinka;
    config.options.sampler = Sampler::kSparse;
    config.options.partitions = 4;
    StandaloneHost host(nullptr);
    const FitResults kept = fit(corpus, config, host.host());
    config.tokenOrder = false;
    const FitResults without = fit(corpus, config, host.host());
    EXPECT_EQ(kept.tokenOrder.size(), corpus.tokenWord.size());
    EXPECT_TRUE(without.tokenOrder.empty());
    EXPECT_EQ(checksumOf(without), checksumOf(kept));
  }
}

// A sparse run keeping the mean, checkpointed after each iteration.
struct MeanCheckpoints {
  Corpus corpus;
  FitConfig config;
  int stopAfter = -1;
  RunCheckpoint checkpoint;

  MeanCheckpoints() {
    ldaCorpus(corpus, config);
    config.N = 4;
    config.NS = 3;
    config.LAG = 2;
    config.SEED = 3;
    config.options.alphaStep = AlphaStep::kMinka;
    config.options.sampler = Sampler::kSparse;
    config.options.partitions = 2;
    config.options.sampleLayout = SampleLayout::kColumnMajor;
    config.sampleKeeping = SampleKeeping::kMean;
    config.checkpoints = true;
  }
  FitResults run(const FitConfig& c) const {
    StandaloneHost host(nullptr);
    return fit(corpus, c, host.host());
  }
  static bool after(void* context, const IterationView& view) {
    auto* self = static_cast<MeanCheckpoints*>(context);
    if (view.iteration != self->stopAfter) return true;
    self->checkpoint = captureCheckpoint(view);
    return false;
  }
  RunCheckpoint checkpointAfter(int iteration) {
    stopAfter = iteration;
    FitConfig stopped = config;
    stopped.observer = RunObserver{this, &MeanCheckpoints::after};
    run(stopped);
    return checkpoint;
  }
};

// What a checkpoint of the dense sums held: the sum of every sample but
// the last, in sample order, and the last, from the same run keeping every
// sample.
void replaceWithDenseSums(RunCheckpoint& checkpoint, const FitResults& every, int taken) {
  auto& sections = checkpoint.sections;
  for (auto at = sections.begin(); at != sections.end();)
    at = at->name.rfind("fit.mean.sparse.", 0) == 0 ? sections.erase(at) : at + 1;
  checkpoint.putValue<std::int32_t>("fit.mean.stored", taken);
  auto put = [&](const std::vector<std::vector<double>>& samples, const char* sum,
                 const char* last) {
    const std::vector<double>& final = samples[static_cast<std::size_t>(taken) - 1];
    checkpoint.put(last, final.data(), final.size());
    if (taken < 2) return;
    std::vector<double> total(final.size(), 0.0);
    for (int k = 0; k + 1 < taken; ++k)
      for (std::size_t i = 0; i < total.size(); ++i)
        total[i] += samples[static_cast<std::size_t>(k)][i];
    checkpoint.put(sum, total.data(), total.size());
  };
  put(every.wordTopicSamples, "fit.mean.sum.word", "fit.mean.last.word");
  put(every.docTopicSamples, "fit.mean.sum.doc", "fit.mean.last.doc");
}

// A checkpoint of the sparse sums and one of the dense sums that a run
// kept before its sums were sparse both continue to the uninterrupted
// mean; sparse sums that do not hold together are refused.
TEST(SparseSampleStorage, TheMeanContinuesFromEitherFormOfCheckpoint) {
  MeanCheckpoints runs;
  const FitResults full = runs.run(runs.config);
  FitConfig everyConfig = runs.config;
  everyConfig.sampleKeeping = SampleKeeping::kEvery;
  everyConfig.checkpoints = false;
  const FitResults every = runs.run(everyConfig);
  // Samples are stored after iterations 4, 6 and 8.
  for (int stopAfter : {3, 4, 5, 6, 7}) {
    const int taken = stopAfter < 4 ? 0 : (stopAfter - 4) / 2 + 1;
    for (bool dense : {false, true}) {
      // The dense sums are formed here from the samples of another run,
      // which under x87 need not round as the run's own sums do.
      if (dense && (taken == 0 || kX87Evaluation)) continue;
      RunCheckpoint checkpoint = runs.checkpointAfter(stopAfter);
      if (dense) replaceWithDenseSums(checkpoint, every, taken);
      FitConfig resumed = runs.config;
      resumed.resumeFrom = &checkpoint;
      const FitResults r = runs.run(resumed);
      EXPECT_EQ(r.wordTopicSamples, full.wordTopicSamples) << stopAfter << (dense ? " dense" : "");
      EXPECT_EQ(r.docTopicSamples, full.docTopicSamples) << stopAfter << (dense ? " dense" : "");
      EXPECT_EQ(r.tokenTopic, full.tokenTopic) << stopAfter;
    }
  }
  RunCheckpoint broken = runs.checkpointAfter(6);
  for (CheckpointSection& section : broken.sections)
    if (section.name == "fit.mean.sparse.doc.topic") {
      const std::int32_t outside = 40;
      std::memcpy(section.bytes.data(), &outside, sizeof outside);
    }
  FitConfig resumed = runs.config;
  resumed.resumeFrom = &broken;
  EXPECT_THROW(runs.run(resumed), ResumeError);
}

// The exchange of the second of two processes sharing P shards, alone:
// it samples the later half, and nothing reaches it from the first, which
// takes the whole state and writes the results.
struct SecondOfTwoProcesses {
  int P;
  PartitionExchange exchange;

  explicit SecondOfTwoProcesses(int partitions) : P(partitions) {
    exchange.context = this;
    exchange.samplesShard = [](void* self, int shard) {
      return shard >= static_cast<SecondOfTwoProcesses*>(self)->P / 2;
    };
    exchange.sumCounts = [](void*, int*, int) {};
    exchange.shareBytes = [](void*, const SharedBytes*, int) {};
    exchange.valueOfShardZero = [](void*, int value) { return value; };
  }
};

// A process that does not write holds no sample, however the samples are
// kept, and restores none from a checkpoint: its results' sample lists
// are empty, where each would be NW*NT and ND*NT doubles.
TEST(SparseSampleStorage, AProcessThatDoesNotWriteKeepsNoSample) {
  MeanCheckpoints runs;
  RunCheckpoint checkpoint = runs.checkpointAfter(6);
  SecondOfTwoProcesses second(runs.config.options.partitions);
  for (SampleKeeping keeping : {SampleKeeping::kEvery, SampleKeeping::kMean})
    for (bool resumed : {false, true}) {
      if (resumed && keeping == SampleKeeping::kEvery) continue;  // the checkpoint keeps the mean
      FitConfig config = runs.config;
      config.sampleKeeping = keeping;
      config.options.exchange = &second.exchange;
      if (resumed) config.resumeFrom = &checkpoint;
      const FitResults r = runs.run(config);
      const char* name = keeping == SampleKeeping::kMean ? "mean" : "every sample";
      EXPECT_TRUE(r.wordTopicSamples.empty()) << name << (resumed ? ", resumed" : "");
      EXPECT_TRUE(r.docTopicSamples.empty()) << name << (resumed ? ", resumed" : "");
      EXPECT_EQ(r.loglikTrace.size(), static_cast<std::size_t>(runs.config.N)) << name;
    }
}

}  // namespace
}  // namespace velmora
