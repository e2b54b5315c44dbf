// The mean read from the sparse sums a part at a time (a block of topics'
// columns, or a row) is, entry for entry, the bits of the dense mean that
// the same run makes whole; the run keeping the sums holds no dense
// sample.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "lda_corpus.h"
#include "sampler/api/fit.h"
#include "sampler/api/sparse_mean_reader.h"
#include "sparse/sparse_test_corpus.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

bool sameBits(const double* a, const double* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(double)) == 0;
}

// Class-blocked, with a class whose documents hold no token (its alpha
// and its documents' proportions are no number) and documents of many
// lengths.
void blockedCorpus(Corpus& corpus, FitConfig& config) {
  smallRealisticCorpus(6, 3, 2, corpus, config);
  // Its alpha: the shared block's and its own block's, 0 elsewhere.
  const std::size_t NT = config.classAlpha[0].size();
  std::vector<double> alpha(NT + 2, 0.0);
  for (int t = 0; t < config.classTopics[0]; ++t) alpha[static_cast<std::size_t>(t)] = 0.1;
  alpha[NT] = alpha[NT + 1] = 0.1;
  config.classTopics.push_back(2);
  for (auto& other : config.classAlpha) other.resize(NT + 2, 0.0);
  config.classAlpha.push_back(alpha);
  corpus.ND += 2;
  corpus.docClass.insert(corpus.docClass.end(), {3, 3});
}

// Drawn from an LDA model, every document of one length but three empty.
void ldaCorpus(Corpus& corpus, FitConfig& config) {
  LdaCorpusShape shape;
  shape.ND = 80;
  shape.NW = 300;
  shape.topics = 10;
  shape.wordsPerTopic = 20;
  const LdaCorpus drawn = drawLdaCorpus(shape);
  corpus = Corpus{};
  corpus.NW = drawn.NW;
  corpus.ND = drawn.ND + 3;
  corpus.tokenWord = drawn.tokenWord;
  for (int d = 0; d < drawn.ND; ++d)
    for (int j = 0; j < drawn.docLength; ++j) corpus.tokenDoc.push_back(d);
  corpus.docClass.assign(static_cast<std::size_t>(corpus.ND), 0);
  config = FitConfig{};
  config.classTopics = {25};
  config.classAlpha = {std::vector<double>(25, 0.1)};
  config.beta = 0.01;
}

FitResults run(void (*make)(Corpus&, FitConfig&), bool denseMean, int& NW, int& ND) {
  Corpus corpus;
  FitConfig config;
  make(corpus, config);
  config.N = 5;
  config.NS = 4;
  config.LAG = 2;
  config.SEED = 11;
  config.options.alphaStep = AlphaStep::kMinka;
  config.options.sampler = Sampler::kSparse;
  config.options.partitions = 4;
  config.options.sampleLayout = SampleLayout::kColumnMajor;
  config.sampleKeeping = SampleKeeping::kMean;
  config.denseMean = denseMean;
  NW = corpus.NW;
  ND = corpus.ND;
  StandaloneHost host(nullptr);
  return fit(corpus, config, host.host());
}

TEST(SparseMeanReader, GivesTheDenseMeansBits) {
  for (auto make : {blockedCorpus, ldaCorpus}) {
    int NW = 0, ND = 0;
    const FitResults dense = run(make, true, NW, ND);
    const FitResults sparse = run(make, false, NW, ND);
    ASSERT_TRUE(sparse.sparseMean);
    EXPECT_TRUE(sparse.wordTopicSamples.empty());
    EXPECT_TRUE(sparse.docTopicSamples.empty());
    EXPECT_EQ(sparse.tokenTopic, dense.tokenTopic);
    const int NT = dense.NT;
    for (MeanBlock block : {MeanBlock::kWords, MeanBlock::kDocs}) {
      const std::vector<double>& whole =
          block == MeanBlock::kWords ? dense.wordTopicSamples[0] : dense.docTopicSamples[0];
      const int rows = block == MeanBlock::kWords ? NW : ND;
      const std::size_t height = static_cast<std::size_t>(rows);
      // Blocks of one topic, of seven (the last one short) and of all.
      for (int width : {1, 7, NT}) {
        SparseMeanColumns columns(sparse.meanSums, sparse.meanSamples, block);
        ASSERT_EQ(columns.rows(), rows);
        std::vector<double> part(height * static_cast<std::size_t>(width));
        for (int first = 0; first < NT; first += width) {
          const int count = std::min(width, columns.topicsLeft());
          columns.next(count, part.data());
          EXPECT_TRUE(sameBits(part.data(), whole.data() + static_cast<std::size_t>(first) * height,
                               height * static_cast<std::size_t>(count)))
              << "topics " << first << " on, blocks of " << width;
        }
        EXPECT_EQ(columns.topicsLeft(), 0);
      }
      // Rows forwards and backwards, so that no background is kept for a
      // row of another class or length.
      SparseMeanRows rowsOf(sparse.meanSums, sparse.meanSamples, block);
      std::vector<double> row(static_cast<std::size_t>(NT)), expected(row.size());
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < rows; ++i) {
          const int r = pass == 0 ? i : rows - 1 - i;
          rowsOf.row(r, row.data());
          for (int t = 0; t < NT; ++t)
            expected[static_cast<std::size_t>(t)] =
                whole[static_cast<std::size_t>(t) * height + static_cast<std::size_t>(r)];
          EXPECT_TRUE(sameBits(row.data(), expected.data(), row.size())) << "row " << r;
        }
    }
  }
}

}  // namespace
}  // namespace velmora
