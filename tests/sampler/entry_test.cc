// The positional entry Velmora(...) is the one place the defined call's 23
// arguments are written out; it packs them into the call record.
#include <gtest/gtest.h>

#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

// Sizes that differ from each other, so that any two arguments packed in
// the wrong place give another run.
void distinctSizes(SamplerFixture& f) {
  f.classTopics = {2, 2, 3};
  f.alpha = {{0.5, 0.5, 0, 0, 0, 0, 0},
             {0.5, 0.5, 0.3, 0.3, 0, 0, 0},
             {0.5, 0.5, 0, 0, 0.2, 0.2, 0.2}};
  fillSmallCorpus(f, 24, 8, 13);
  f.N = 12;
  f.NS = 3;
  f.LAG = 2;
}

TEST(DefinedEntry, PositionalArgumentsGiveTheRunOfTheRecord) {
  SamplerFixture fromRecord;
  distinctSizes(fromRecord);
  const double betaFromRecord = fromRecord.run(0.15, 17);

  SamplerFixture positional;
  distinctSizes(positional);
  VelmoraCall& call = positional.wire(0.15).call;
  seedMT(17);
  double betaOut = 0.0;
  Velmora(call.classAlpha, call.beta, call.NW, call.classTopics, call.ND, call.NC, call.N,
          call.NS, call.LAG, call.ntokens, call.tokenWord, call.tokenDoc, call.tokenTopic,
          call.docClass, call.wordTopicCount, call.docTopicCount, call.topicCount,
          call.tokenOrder, call.wordTopicSamples, call.docTopicSamples, call.loglikTrace,
          call.topicWeight, &betaOut);

  EXPECT_EQ(betaOut, betaFromRecord);
  EXPECT_NE(betaOut, 0.15);
  EXPECT_EQ(positional.loglikTrace, fromRecord.loglikTrace);
  EXPECT_EQ(positional.wordSampleStore, fromRecord.wordSampleStore);
  EXPECT_EQ(positional.docSampleStore, fromRecord.docSampleStore);
  EXPECT_EQ(positional.alpha, fromRecord.alpha);
  EXPECT_EQ(positional.tokenTopic, fromRecord.tokenTopic);
  EXPECT_EQ(positional.tokenOrder, fromRecord.tokenOrder);
  EXPECT_EQ(positional.standalone.captured(), fromRecord.standalone.captured());
}

}  // namespace
}  // namespace velmora
