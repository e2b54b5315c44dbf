// A fit that keeps only the mean of its samples gives, as its one sample,
// the NS samples of the same fit summed in sample order and divided by NS,
// to the last bit, and every other result unchanged.
#include <gtest/gtest.h>

#include <vector>

#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

Corpus corpusOfSixDocuments() {
  Corpus corpus;
  corpus.NW = 9;
  corpus.ND = 6;
  corpus.docClass = {0, 1, 2, 1, 2, 0};
  for (int d = 0; d < 6; ++d)
    for (int k = 0; k < 5; ++k) {
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back((d * 5 + k * 2) % 9);
    }
  return corpus;
}

FitConfig configWith(int NS, int LAG, SampleKeeping keeping) {
  FitConfig config;
  config.classTopics = {2, 1, 2};
  config.classAlpha = {{0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.4, 0, 0}, {0.5, 0.5, 0, 0.3, 0.3}};
  config.beta = 0.2;
  config.N = 7;
  config.NS = NS;
  config.LAG = LAG;
  config.SEED = 5;
  config.options.sampleLayout = SampleLayout::kColumnMajor;
  config.sampleKeeping = keeping;
  return config;
}

std::vector<double> meanOf(const std::vector<std::vector<double>>& samples) {
  std::vector<double> mean(samples[0].size(), 0.0);
  for (const auto& sample : samples)
    for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += sample[i];
  for (double& entry : mean) entry /= static_cast<double>(samples.size());
  return mean;
}

TEST(SampleMean, IsTheMeanOfEverySampleToTheLastBit) {
  // LAG 0 stores no sample: the mean of NS zero samples is zeros.
  struct Case { int NS, LAG; };
  for (const Case c : {Case{3, 2}, Case{1, 4}, Case{5, 1}, Case{2, 0}}) {
    SCOPED_TRACE(::testing::Message() << "NS " << c.NS << " LAG " << c.LAG);
    const Corpus corpus = corpusOfSixDocuments();
    StandaloneHost everyHost(nullptr);
    StandaloneHost meanHost(nullptr);
    const FitResults every =
        fit(corpus, configWith(c.NS, c.LAG, SampleKeeping::kEvery), everyHost.host());
    const FitResults mean =
        fit(corpus, configWith(c.NS, c.LAG, SampleKeeping::kMean), meanHost.host());

    ASSERT_EQ(mean.wordTopicSamples.size(), 1u);
    ASSERT_EQ(mean.docTopicSamples.size(), 1u);
    EXPECT_EQ(mean.wordTopicSamples[0], meanOf(every.wordTopicSamples));
    EXPECT_EQ(mean.docTopicSamples[0], meanOf(every.docTopicSamples));
    EXPECT_EQ(mean.loglikTrace, every.loglikTrace);
    EXPECT_EQ(mean.classAlpha, every.classAlpha);
    EXPECT_EQ(mean.beta, every.beta);
    EXPECT_EQ(mean.tokenTopic, every.tokenTopic);
    EXPECT_EQ(meanHost.captured(), everyHost.captured());
  }
}

TEST(SampleMean, NoSamplesGiveNoMean) {
  StandaloneHost host(nullptr);
  const FitResults results =
      fit(corpusOfSixDocuments(), configWith(0, 3, SampleKeeping::kMean), host.host());
  EXPECT_TRUE(results.wordTopicSamples.empty());
  EXPECT_TRUE(results.docTopicSamples.empty());
}

}  // namespace
}  // namespace velmora
