// A run whose sample blocks come from a source: each block is asked for
// once, in order, just before its sample is stored, and by then the
// burn-in's document-topic cache is no longer held; nor, where the last
// iteration stores the last sample, are the sweep's copies of the tokens
// and the counts.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sampler/forms_for_testing.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// Hands out the fixture's own blocks and notes what the host held then.
struct RecordingSource {
  SamplerFixture* fixture;
  std::vector<int> samplesAsked;
  std::vector<std::size_t> bytesHeldWhenAsked;

  static void prepare(void* context, int k) {
    auto& source = *static_cast<RecordingSource*>(context);
    source.samplesAsked.push_back(k);
    source.bytesHeldWhenAsked.push_back(source.fixture->standalone.bytesHeld());
    source.fixture->wordSamples[static_cast<std::size_t>(k)] =
        source.fixture->wordSampleStore[static_cast<std::size_t>(k)].data();
    source.fixture->docSamples[static_cast<std::size_t>(k)] =
        source.fixture->docSampleStore[static_cast<std::size_t>(k)].data();
  }
};

// The whole run on the fixture's wired arrays, as the entry runs it.
void runWith(SamplerFixture& f, Kernel kernel, const SampleBlockSource& source = {}) {
  seedMT(7);
  SamplerOptions options;
  options.alphaRule = f.options.alphaRule;
  options.kernel = kernel;
  runVelmora(f.s.call, options, source);
}

void runWithSource(SamplerFixture& f, Kernel kernel, RecordingSource& source) {
  f.wire(0.1);
  for (double*& block : f.wordSamples) block = nullptr;
  for (double*& block : f.docSamples) block = nullptr;
  runWith(f, kernel, SampleBlockSource{&source, RecordingSource::prepare});
}

void runWithBlocksUpFront(SamplerFixture& f, Kernel kernel) {
  f.wire(0.1);
  runWith(f, kernel);
}

// 60 documents of 20 tokens over 30 words, NT = 10: enough tokens per row
// for the fast sweep to pack both count arrays. With N = 6 and LAG = 2
// one sweep follows the last sample; with N = 5 none does.
void corpusOf(SamplerFixture& f, AlphaRule rule, int N = 6) {
  f.classTopics = {4, 3, 3};
  f.alpha = {{0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 0},
             {0.5, 0.5, 0.5, 0.5, 0.2, 0.2, 0.2, 0, 0, 0},
             {0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0.3, 0.3, 0.3}};
  fillSmallCorpus(f, 60, 20, 30);
  f.N = N;
  f.NS = 3;
  f.LAG = 2;
  f.options.alphaRule = rule;
}

TEST(SampleBlocks, AskedForInOrderAndWrittenAsUpFront) {
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass})
    for (const SamplerSteps* form : availableForms())
    for (int N : {5, 6}) {
      const Kernel kernel = form->kernel;
      SamplerFixture upFront;
      corpusOf(upFront, rule, N);
      runWithBlocksUpFront(upFront, kernel);

      SamplerFixture f;
      corpusOf(f, rule, N);
      RecordingSource source{&f, {}, {}};
      runWithSource(f, kernel, source);
      EXPECT_EQ(source.samplesAsked, (std::vector<int>{0, 1, 2}));
      EXPECT_EQ(f.wordSampleStore, upFront.wordSampleStore);
      EXPECT_EQ(f.docSampleStore, upFront.docSampleStore);
      EXPECT_EQ(f.alpha, upFront.alpha);
      EXPECT_EQ(f.standalone.captured(), upFront.standalone.captured());
      EXPECT_EQ(f.tokenTopic, upFront.tokenTopic);
      const std::uint32_t next = randomMT();
      EXPECT_EQ(next, drawsAfterSeeding(7, 2 * 1200 - 1 + 1200 * (N + 6), 1)[0]);
    }
}

// The fast forms' scratch, which is what there is to give back.
class SampleBlocksOfAFastForm : public ::testing::TestWithParam<const SamplerSteps*> {};

TEST_P(SampleBlocksOfAFastForm, BurninAndSweepScratchGoBeforeTheSamples) {
  SamplerFixture f;
  corpusOf(f, AlphaRule::kJointBlocks, 5);
  RecordingSource source{&f, {}, {}};
  runWithSource(f, GetParam()->kernel, source);
  ASSERT_EQ(source.bytesHeldWhenAsked.size(), 3u);

  const std::size_t NT = 10, ND = 60, ntokens = 1200;
  const std::size_t cacheBytes = 2 * ND * NT * sizeof(double);
  const std::size_t visitBytes = 3 * ntokens * sizeof(int);
  const std::size_t peak = f.standalone.peakBytesHeld();
  EXPECT_GE(peak - source.bytesHeldWhenAsked.front(), cacheBytes);
  EXPECT_EQ(source.bytesHeldWhenAsked[1], source.bytesHeldWhenAsked[0]);
  EXPECT_GE(source.bytesHeldWhenAsked[1] - source.bytesHeldWhenAsked.back(), visitBytes);
}

INSTANTIATE_TEST_SUITE_P(EveryFastForm, SampleBlocksOfAFastForm, ::testing::ValuesIn(fastForms()),
                         FormName());
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SampleBlocksOfAFastForm);

// Every group of scratch goes back to the host by the end of the run,
// under each rule, step and form: the host then holds no block of the
// run's.
TEST(SampleBlocks, TheRunGivesBackEveryBlockItTakes) {
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass})
    for (AlphaStep step : {AlphaStep::kDefined, AlphaStep::kMinka})
      for (const SamplerSteps* form : availableForms())
        for (int N : {0, 5, 12}) {
          SamplerFixture f;
          corpusOf(f, rule, N);
          f.options.alphaStep = step;
          f.options.kernel = form->kernel;
          f.run(0.1, 7);
          EXPECT_GT(f.standalone.allocationCount(), 0);
          EXPECT_EQ(f.standalone.blocksHeld(), 0u)
              << "rule " << static_cast<int>(rule) << " step " << static_cast<int>(step)
              << " form " << form->form << " N " << N;
        }
}

}  // namespace
}  // namespace velmora
