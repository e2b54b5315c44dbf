// The one check of a call's domain, which the MEX gateway and fit() word
// in their own spellings: each stage's findings, in the order the defined
// call makes them, over plain int views.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "sampler/api/call_checks.h"

namespace velmora {
namespace {

// Two documents of classes 1 and 2, three topics (one each), five tokens.
struct SmallCall {
  std::vector<int> classTopics = {1, 1, 1};
  std::vector<int> docClass = {1, 2};
  // Tokens 0 and 1 lie in document 0 (class 1), tokens 2 to 4 in document 1 (class 2). The tests
  // that name a first faulty token rely on this layout.
  std::vector<int> tokenWord = {0, 1, 2, 1, 0};
  std::vector<int> tokenDoc = {0, 0, 1, 1, 1};
  // One row a class, one column a topic. Topic 0 is the shared block, topic 1 belongs to class 1
  // and topic 2 to class 2; a 0 marks a topic closed to the row's class, and the sound range has
  // to accept it.
  std::vector<std::vector<double>> alpha = {{0.5, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}};
  double beta = 0.1;
  // These sizes have to agree with the vectors above, since the corpus view passes bare pointers
  // without lengths. A test that spoils them must hand them to the size and shape checks alone.
  CallSizes sizes{5, 3, 2, 3, 10, 2, 1};

  std::optional<CallFinding> corpusFinding() const {
    const CallCorpusView view{intNumbers(docClass.data()), intNumbers(tokenWord.data()),
                              intNumbers(tokenDoc.data()), intNumbers(classTopics.data())};
    return findCorpusFinding(view, sizes);
  }
  // With sound set, the priors must also lie in the narrower range of the sound call; without it
  // only the defined call's rules apply. The class and topic counts are fixed at 3, so alpha must
  // keep its 3 by 3 shape.
  std::optional<CallFinding> priorFinding(bool sound) const {
    const PriorView priors{beta, &alpha,
                           [](const void* a, int c) {
                             return (*static_cast<const std::vector<std::vector<double>>*>(a))
                                 [static_cast<std::size_t>(c)].data();
                           },
                           sound};
    return findPriorFinding(priors, 3, 3);
  }
};

TEST(CallChecks, ASoundCallHasNoFinding) {
  const SmallCall call;
  EXPECT_FALSE(findSizeFinding(call.sizes));
  EXPECT_FALSE(findShapeFinding(call.sizes, 3));
  EXPECT_FALSE(call.priorFinding(true));
  EXPECT_FALSE(call.corpusFinding());
}

TEST(CallChecks, SizesAndShapeAreFoundInTheirOrder) {
  struct Case {
    std::function<void(CallSizes&, std::int64_t&)> spoil;
    CallFault fault;
  };
  // A case that spoils two things pins the order: NC = 0 beside NW = -1 must report the class. The
  // large sizes sit just past int: 2^16 words by 2^15 topics is 2^31 cells, one more than 2^31 -
  // 1. NS times LAG is 2^32.
  const Case cases[] = {
      {[](CallSizes& s, std::int64_t&) { s.NC = 0; s.NW = -1; }, CallFault::kNoClass},
      {[](CallSizes& s, std::int64_t&) { s.NW = -1; s.N = -1; }, CallFault::kNegativeNW},
      {[](CallSizes& s, std::int64_t&) { s.ND = -1; }, CallFault::kNegativeND},
      {[](CallSizes& s, std::int64_t&) { s.N = -1; s.NS = -1; }, CallFault::kNegativeN},
      {[](CallSizes& s, std::int64_t&) { s.NS = -1; }, CallFault::kNegativeNS},
      {[](CallSizes& s, std::int64_t& NT) { s.ntokens = 1ULL << 31; NT = 0; },
       CallFault::kTooManyTokens},
      {[](CallSizes&, std::int64_t& NT) { NT = 1LL << 31; }, CallFault::kTooManyTopics},
      {[](CallSizes&, std::int64_t& NT) { NT = 0; }, CallFault::kNoTopics},
      {[](CallSizes& s, std::int64_t& NT) { s.NW = 1 << 16; NT = 1 << 15; },
       CallFault::kWordTopicArrayTooLarge},
      {[](CallSizes& s, std::int64_t& NT) { s.ND = 1 << 16; NT = 1 << 15; },
       CallFault::kDocTopicArrayTooLarge},
      {[](CallSizes& s, std::int64_t&) { s.NS = 1 << 20; s.LAG = 1 << 12; },
       CallFault::kIterationsOutsideInt},
  };
  for (const Case& c : cases) {
    SmallCall call;
    std::int64_t NT = 3;
    c.spoil(call.sizes, NT);
    std::optional<CallFinding> finding = findSizeFinding(call.sizes);
    // The shape is looked at only when the sizes pass, as in a real call, so a case need not say
    // which of the two stages finds its fault.
    if (!finding) finding = findShapeFinding(call.sizes, NT);
    ASSERT_TRUE(finding) << static_cast<int>(c.fault);
    EXPECT_EQ(finding->fault, c.fault);
  }
}

TEST(CallChecks, PriorsAreFoundWithTheirPlaceAndValue) {
  SmallCall call;
  call.beta = 0.0;
  EXPECT_EQ(call.priorFinding(false)->fault, CallFault::kBetaNotPositive);
  // NaN is neither positive nor finite; the finding must be the second, so a plain test for beta >
  // 0 made first would name the wrong fault.
  call.beta = std::nan("");
  EXPECT_EQ(call.priorFinding(false)->fault, CallFault::kBetaNotFinite);
  call.beta = 1e-20;
  EXPECT_FALSE(call.priorFinding(false)) << "the defined call takes any positive beta";
  EXPECT_EQ(call.priorFinding(true)->fault, CallFault::kBetaNotSound);
  call.beta = 0.1;
  // Class 2 now holds two entries to refuse, the tiny one at topic 1 and the negative one at topic
  // 2. The sound range stops at the first; the defined call takes 1e-20, which is positive, and
  // goes on to the second.
  call.alpha[2][1] = 1e-20;
  call.alpha[2][2] = -1.0;
  const CallFinding sound = *call.priorFinding(true);
  EXPECT_EQ(sound.fault, CallFault::kAlphaNotSound);
  EXPECT_EQ(sound.classNumber, 2);
  EXPECT_EQ(sound.topic, 1);
  EXPECT_EQ(sound.value, 1e-20);
  const CallFinding negative = *call.priorFinding(false);
  EXPECT_EQ(negative.fault, CallFault::kAlphaNegative);
  EXPECT_EQ(negative.topic, 2) << "without the sound range, the small entry before it passes";
}

TEST(CallChecks, TheCorpusIsFoundAtItsFirstFault) {
  SmallCall call;
  // With NC = 3 the classes run from 0 to 2, and with NW = 3 so do the words, so each 3 is the
  // first value outside. Both faults stand at once to show which is reported.
  call.docClass[1] = 3;
  call.tokenWord[0] = 3;
  ASSERT_TRUE(call.corpusFinding());
  EXPECT_EQ(call.corpusFinding()->fault, CallFault::kDocClassOutside) << "classes first";
  EXPECT_EQ(call.corpusFinding()->index, 1u);
  call.docClass[1] = 2;
  // The word fault of token 0 is still in place here and hides this one until the word is mended.
  call.tokenDoc[4] = -1;
  EXPECT_EQ(call.corpusFinding()->fault, CallFault::kTokenWordOutside) << "then words";
  call.tokenWord[0] = 0;
  EXPECT_EQ(call.corpusFinding()->fault, CallFault::kTokenDocOutside);
  EXPECT_EQ(call.corpusFinding()->index, 4u);
}

// Where two classes hold tokens and no open topic, the class of the first
// such token is named, with the token and its document.
TEST(CallChecks, AClassWithoutOpenTopicIsNamedByItsFirstToken) {
  SmallCall call;
  call.classTopics = {0, 0, 0};
  const CallFinding finding = *call.corpusFinding();
  EXPECT_EQ(finding.fault, CallFault::kClassWithoutOpenTopic);
  EXPECT_EQ(finding.classNumber, 1);
  EXPECT_EQ(finding.index, 0u);
  EXPECT_EQ(finding.document, 0);
  // The only topic now belongs to class 1, so tokens 0 and 1 pass and token 2, the first of class
  // 2, is named.
  call.classTopics = {0, 1, 0};
  EXPECT_EQ(call.corpusFinding()->classNumber, 2);
  EXPECT_EQ(call.corpusFinding()->index, 2u);
  EXPECT_EQ(call.corpusFinding()->document, 1);
  call.classTopics = {1, 0, 0};
  EXPECT_FALSE(call.corpusFinding()) << "the shared block is open to every class";
}

}  // namespace
}  // namespace velmora
