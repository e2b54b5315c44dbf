// The outputs' view of a fit's samples: from the sparse sampler's sums
// (FitConfig::denseMean false) every column block, mean column, mean row
// and the whole mean are the bits the same run's dense mean gives them,
// for PHI and for THETA, documents without tokens among them.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "cli/write/topic_samples.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora::cli {
namespace {

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

FitResults run(bool denseMean) {
  Corpus corpus;
  corpus.NW = 60;
  corpus.ND = 40;
  std::mt19937 draw(3);
  // Documents of 0 to 30 tokens (the last two none), of two classes.
  for (int d = 0; d < corpus.ND - 2; ++d)
    for (int j = 0, length = static_cast<int>(draw() % 31); j < length; ++j) {
      corpus.tokenWord.push_back(static_cast<int>(draw() % 60));
      corpus.tokenDoc.push_back(d);
    }
  for (int d = 0; d < corpus.ND; ++d) corpus.docClass.push_back(d % 2);
  FitConfig config;
  config.classTopics = {4, 3};
  config.classAlpha = {{0.2, 0.2, 0.2, 0.2, 0, 0, 0}, {0.1, 0.1, 0.1, 0.1, 0.3, 0.3, 0.3}};
  config.beta = 0.05;
  config.N = 4;
  config.NS = 3;
  config.LAG = 2;
  config.SEED = 9;
  config.options.alphaStep = AlphaStep::kMinka;
  config.options.sampler = Sampler::kSparse;
  config.options.partitions = 2;
  config.options.sampleLayout = SampleLayout::kColumnMajor;
  config.sampleKeeping = SampleKeeping::kMean;
  config.denseMean = denseMean;
  StandaloneHost host(nullptr);
  return fit(corpus, config, host.host());
}

TEST(TopicSamples, TheSumsGiveTheDenseMeansBitsEveryWayTheyAreRead) {
  const FitResults dense = run(true), sparse = run(false);
  ASSERT_TRUE(sparse.sparseMean);
  ASSERT_FALSE(dense.sparseMean);
  for (bool words : {true, false}) {
    const std::size_t rows = words ? 60 : 40;
    const TopicSamples a = words ? TopicSamples::wordsOf(dense, rows)
                                 : TopicSamples::docsOf(dense, rows);
    const TopicSamples b = words ? TopicSamples::wordsOf(sparse, rows)
                                 : TopicSamples::docsOf(sparse, rows);
    ASSERT_EQ(a.count(), 1u);
    ASSERT_EQ(b.count(), 1u);
    EXPECT_TRUE(sameBits(a.wholeMean(), b.wholeMean())) << (words ? "PHI" : "THETA");
    // Blocks of 3, 3 and 1 topics.
    TopicSamples::Columns ca = a.columnsOf(0), cb = b.columnsOf(0);
    for (std::size_t first = 0; first < 7; first += 3) {
      const std::size_t count = first + 3 <= 7 ? 3 : 7 - first;
      std::vector<double> x(rows * count), y(rows * count);
      ca.next(count, x.data());
      cb.next(count, y.data());
      EXPECT_TRUE(sameBits(x, y)) << "topics from " << first;
    }
    TopicSamples::MeanColumns ma = a.meanColumns(), mb = b.meanColumns();
    for (int t = 0; t < 7; ++t) {
      std::vector<double> x, y;
      ma.next(x);
      mb.next(y);
      EXPECT_TRUE(sameBits(x, y)) << "mean column " << t;
    }
    TopicSamples::MeanRows ra = a.meanRows(), rb = b.meanRows();
    for (std::size_t r = 0; r < rows; ++r) {
      std::vector<double> x, y;
      ra.row(r, x);
      rb.row(r, y);
      EXPECT_TRUE(sameBits(x, y)) << "row " << r;
    }
  }
}

}  // namespace
}  // namespace velmora::cli
