// The positional entry Velmora(...) and the call record are both made from
// the one list of the defined call's 23 arguments (VELMORA_CALL_ARGUMENTS);
// the entry packs its arguments into the record.
#include <gtest/gtest.h>

#include <type_traits>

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

// The record's field as the positional entry takes it: the field itself,
// or for the result the place the entry writes it.
template <typename Parameter, typename Field>
Parameter argumentOf(const Field& field, double* result) {
  if constexpr (std::is_same_v<Parameter, Field>) {
    return field;
  } else {
    return result;
  }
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
  const VelmoraCall& record = call;
#define ARGUMENT_OF_RECORD(parameterType, fieldType, name) argumentOf<parameterType>(record.name, &betaOut)
  Velmora(VELMORA_CALL_ARGUMENTS(ARGUMENT_OF_RECORD, VELMORA_CALL_COMMA));
#undef ARGUMENT_OF_RECORD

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
