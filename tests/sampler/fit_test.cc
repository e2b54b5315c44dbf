/*
 * Runs fit() on a corpus of 30 tokens and checks its results, its printed text, its use of the
 * random generator and its refusals. Each test takes smallCorpus() and smallConfig(), changes a
 * few fields at most, and the runs go through a StandaloneHost that captures the output. The
 * results are held against the same run made through SamplerFixture. The generator is state shared
 * by the whole process, so a randomMT() call straight after fit() shows how many draws the call
 * made.
 */
#include "sampler/api/fit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "numeric/mersenne_twister.h"
#include "sampler/api/domain.h"
#include "sampler/sampler_fixture.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

// Three classes with two documents each, and five tokens per document, so token i belongs to
// document i/5. The words of a document differ from each other: document 1 gets 5, 7, 0, 2, 4. The
// refusal cases rely on these sizes, such as the 30 tokens and the last index 29.
Corpus smallCorpus() {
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

// NT is 2+1+2 = 5 and the schedule is 12 + 2*3 = 18 iterations. The zeros in classAlpha stand at
// the topics outside a class's open blocks, so a test that changes classTopics to another NT must
// resize these vectors as well, unless an earlier check refuses the call.
FitConfig smallConfig() {
  FitConfig config;
  config.classTopics = {2, 1, 2};
  config.classAlpha = {{0.5, 0.5, 0, 0, 0}, {0.5, 0.5, 0.4, 0, 0}, {0.5, 0.5, 0, 0.3, 0.3}};
  config.beta = 0.2;
  config.N = 12;
  config.NS = 2;
  config.LAG = 3;
  config.SEED = 5;
  return config;
}

// The API makes each sample's blocks as the run stores it; a LAG <= 0
// stores none, and its samples stay all zeros, as the set-up leaves them.
TEST(Fit, GivesTheSameBitsAsTheDefinedEntry) {
  // Six runs, one for each pair of rule and LAG. With LAG -2 the schedule is 12 + 2*(-2) = 8
  // iterations, fewer than the burn-in, yet still a valid count.
  for (AlphaRule rule : {AlphaRule::kJointBlocks, AlphaRule::kPerClass})
  for (int LAG : {3, 0, -2}) {
    SCOPED_TRACE(::testing::Message() << "LAG " << LAG);
    const Corpus corpus = smallCorpus();
    FitConfig config = smallConfig();
    config.options.alphaRule = rule;
    config.LAG = LAG;
    StandaloneHost host(nullptr);
    const FitResults results = fit(corpus, config, host.host());

    SamplerFixture f;
    f.classTopics = config.classTopics;
    f.alpha = config.classAlpha;
    f.NW = corpus.NW;
    f.ND = corpus.ND;
    f.docClass = corpus.docClass;
    f.tokenWord = corpus.tokenWord;
    f.tokenDoc = corpus.tokenDoc;
    f.N = config.N;
    f.NS = config.NS;
    f.LAG = config.LAG;
    f.options.alphaRule = rule;
    // The fixture takes the generator's own seed, while fit() derives it from SEED, so the mapping
    // is applied here: 5 becomes 11.
    const double betaOut = f.run(config.beta, domain::generatorSeedFor(config.SEED));

    // The comparisons are exact, doubles included. One draw more, or floating-point work done in
    // another order, can fail them.
    EXPECT_EQ(results.wordTopicSamples, f.wordSampleStore);
    EXPECT_EQ(results.docTopicSamples, f.docSampleStore);
    EXPECT_EQ(results.loglikTrace, f.loglikTrace);
    EXPECT_EQ(results.classAlpha, f.alpha);
    EXPECT_EQ(results.beta, betaOut);
    EXPECT_EQ(results.tokenTopic, f.tokenTopic);
    // The API prints the banner before the sampler's own report.
    EXPECT_EQ(host.captured().substr(host.captured().size() - f.standalone.captured().size()),
              f.standalone.captured());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(host.captured().rfind("Arguments:\n", 0), 0u);
  }
}

// After a run the generator has produced 2*ntokens - 1 + ntokens *
// totalIterations draws since the seeding.
TEST(Fit, DrawCountOfAWholeRun) {
  const Corpus corpus = smallCorpus();
  const FitConfig config = smallConfig();
  StandaloneHost host(nullptr);
  fit(corpus, config, host.host());
  // Taken right after the run, before anything else can touch the shared generator.
  const std::uint32_t next = randomMT();
  const long ntokens = static_cast<long>(corpus.tokenWord.size());
  const long total = config.N + config.NS * config.LAG;
  // With 30 tokens and 18 iterations the run uses 2*30 - 1 + 30*18 = 599 draws, so the next one
  // has to be the 600th after seeding.
  EXPECT_EQ(next, drawsAfterSeeding(domain::generatorSeedFor(config.SEED),
                                    2 * ntokens - 1 + ntokens * total, 1)[0]);
}

TEST(Fit, BannerAndSeed) {
  // The four values agree with 2*SEED + 1 taken modulo 2^32. SEED values that differ by 2^31
  // therefore share a generator seed, as -1 and INT_MAX do here.
  EXPECT_EQ(domain::generatorSeedFor(3), 7ul);
  EXPECT_EQ(domain::generatorSeedFor(0), 1ul);
  EXPECT_EQ(domain::generatorSeedFor(-1), 4294967295ul);
  EXPECT_EQ(domain::generatorSeedFor(INT_MAX), 4294967295ul);

  StandaloneHost host(nullptr);
  FitConfig config = smallConfig();
  // With N and NS both 0 there are no iterations whatever LAG is, and the captured text is the
  // banner alone. It is compared whole, and its seed line shows the SEED given, 3, not the derived
  // 7.
  config.N = 0;
  config.NS = 0;
  config.SEED = 3;
  fit(smallCorpus(), config, host.host());
  EXPECT_EQ(host.captured(),
            "Arguments:\n"
            "Number of words      NW = 9\n"
            "Number of docs       ND = 6\n"
            "Number of topics     NT = 5\n"
            "Number of topics class 0: 2\n"
            "Number of topics class 1: 1\n"
            "Number of topics class 2: 2\n"
            "Number of cases      NC = 3\n"
            "Number of burnin iterations N = 0\n"
            "Number of samples: 0\n"
            "Iternations between samples: 3\n"
            "Seed number            = 3\n"
            "Number of tokens       = 30\n");
}

// Every call outside the sampler's domain is refused before anything is
// printed or drawn, with a message that names what is wrong.
TEST(Fit, RefusesCallsOutsideTheDomain) {
  // spoil turns a valid call into a refused one, and message is a part of the error text that has
  // to appear.
  struct Case {
    const char* what;
    std::function<void(Corpus&, FitConfig&)> spoil;
    const char* message;
  };
  // A spoiled call may break a second rule too: the ND*NT case keeps six docClass entries for 2^29
  // documents, and the size still has to be the fault named. The schedule underflow is 12 - 3*2^30
  // = -3221225460, below the int range. The text 9.99989e-321 is 1e-320 as a double holds it,
  // since subnormals keep few digits.
  const Case cases[] = {
      {"no class", [](Corpus&, FitConfig& c) { c.classTopics.clear(); c.classAlpha.clear(); },
       "at least one class"},
      {"negative topics", [](Corpus&, FitConfig& c) { c.classTopics[1] = -1; },
       "classTopics[1] = -1 is negative"},
      {"no topic", [](Corpus&, FitConfig& c) { c.classTopics = {0, 0, 0}; },
       "NT is 0"},
      {"NT overflow", [](Corpus&, FitConfig& c) { c.classTopics = {INT_MAX, 1, 0}; },
       "exceeds 2^31-1"},
      {"NW*NT overflow", [](Corpus& k, FitConfig& c) {
         // The product is 2^29 * 4 = 2^31, one past the limit. The alpha vectors are resized to 4
         // entries so that their length is not a fault as well.
         k.NW = 1 << 29; c.classTopics = {2, 1, 1};
         c.classAlpha.assign(3, std::vector<double>(4, 0.1)); },
       "NW*NT = 536870912*4 exceeds 2^31-1"},
      {"ND*NT overflow", [](Corpus& k, FitConfig&) { k.ND = 1 << 29; },
       "ND*NT"},
      {"negative N", [](Corpus&, FitConfig& c) { c.N = -1; }, "N = -1 is negative"},
      {"negative NS", [](Corpus&, FitConfig& c) { c.NS = -2; }, "NS = -2 is negative"},
      {"schedule overflow", [](Corpus&, FitConfig& c) { c.NS = 2; c.LAG = INT_MAX; },
       "N + NS*LAG"},
      {"schedule underflow", [](Corpus&, FitConfig& c) { c.NS = 3; c.LAG = INT_MIN / 2; },
       "N + NS*LAG"},
      {"negative beta", [](Corpus&, FitConfig& c) { c.beta = -1.0; },
       "beta = -1 must be a positive, finite number"},
      {"zero beta", [](Corpus&, FitConfig& c) { c.beta = 0.0; },
       "beta = 0 must be a positive, finite number"},
      {"infinite beta", [](Corpus&, FitConfig& c) { c.beta = HUGE_VAL; },
       "beta = inf must be"},
      {"NaN alpha", [](Corpus&, FitConfig& c) { c.classAlpha[1][0] = std::nan(""); },
       "classAlpha[1][0] = nan must be a non-negative, finite number"},
      {"negative alpha", [](Corpus&, FitConfig& c) { c.classAlpha[2][4] = -3.0; },
       "classAlpha[2][4] = -3 must be"},
      {"subnormal beta", [](Corpus&, FitConfig& c) { c.beta = 1e-320; },
       "beta = 9.99989e-321 must be from 1e-15 to 1e+06, where the sampler's arithmetic is "
       "sound"},
      {"beta whose log-gamma is infinite", [](Corpus&, FitConfig& c) { c.beta = 1e-20; },
       "beta = 1e-20 must be from 1e-15 to 1e+06"},
      {"beta above the range", [](Corpus&, FitConfig& c) { c.beta = 2e6; },
       "beta = 2e+06 must be from"},
      {"huge alpha", [](Corpus&, FitConfig& c) { c.classAlpha[1][2] = 1e308; },
       "classAlpha[1][2] = 1e+308 must be 0 or from 1e-15 to 1e+06, where the sampler's "
       "arithmetic is sound"},
      {"whole alpha whose psi sums for long", [](Corpus&, FitConfig& c) {
         c.classAlpha[0][0] = 2e9; },
       "classAlpha[0][0] = 2e+09 must be 0 or from"},
      {"subnormal alpha", [](Corpus&, FitConfig& c) { c.classAlpha[2][3] = 1e-320; },
       "classAlpha[2][3] = 9.99989e-321 must be 0 or from"},
      {"short alpha", [](Corpus&, FitConfig& c) { c.classAlpha[2].pop_back(); },
       "classAlpha[2] has 4 entries but NT = 5"},
      {"alpha count", [](Corpus&, FitConfig& c) { c.classAlpha.pop_back(); },
       "classAlpha has 2 vectors"},
      {"no tokens", [](Corpus& k, FitConfig&) { k.tokenWord.clear(); k.tokenDoc.clear(); },
       "no tokens"},
      {"token arrays", [](Corpus& k, FitConfig&) { k.tokenDoc.pop_back(); },
       "tokenWord has 30 entries but tokenDoc has 29"},
      {"word range", [](Corpus& k, FitConfig&) { k.tokenWord[7] = 9; },
       "tokenWord[7] = 9 is outside 0..8"},
      {"negative word", [](Corpus& k, FitConfig&) { k.tokenWord[0] = -1; },
       "tokenWord[0] = -1"},
      {"doc range", [](Corpus& k, FitConfig&) { k.tokenDoc[29] = 6; },
       "tokenDoc[29] = 6 is outside 0..5"},
      {"class range", [](Corpus& k, FitConfig&) { k.docClass[4] = 3; },
       "docClass[4] = 3 is outside 0..2"},
      {"docClass length", [](Corpus& k, FitConfig&) { k.docClass.pop_back(); },
       "docClass has 5 entries but ND = 6"},
      {"negative NW", [](Corpus& k, FitConfig&) { k.NW = -3; }, "NW = -3 is negative"},
      {"class without open topic", [](Corpus& k, FitConfig& c) {
         // No document is in class 0, so the empty shared block alone is no fault. Class 2 has
         // documents 2 and 4 with tokens, but 0 shared and 0 own topics.
         k.docClass = {1, 1, 2, 1, 2, 1};
         c.classTopics = {0, 2, 0}; c.classAlpha.assign(3, std::vector<double>(2, 0.1)); },
       "class 2 holds tokens but has no open topic"},
      {"empty shared block", [](Corpus&, FitConfig& c) {
         // Documents 0 and 5 stay in class 0, which can use only the shared block, here empty.
         c.classTopics = {0, 2, 1}; c.classAlpha.assign(3, std::vector<double>(3, 0.1)); },
       "class 0 holds tokens but the shared block has no topic"},
  };
  for (const Case& c : cases) {
    Corpus corpus = smallCorpus();
    FitConfig config = smallConfig();
    c.spoil(corpus, config);
    StandaloneHost host(nullptr);
    // A known state set just before the call, so that any seeding or draw inside fit() shows up
    // below.
    seedMT(42);
    try {
      fit(corpus, config, host.host());
      // Not fatal, so the remaining checks and cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << c.what << ": " << error.what();
    }
    EXPECT_EQ(host.captured(), "") << c.what;
    EXPECT_EQ(host.allocationCount(), 0) << c.what;
    // The first output after seeding with 42 must still be unused.
    const std::uint32_t next = randomMT();
    EXPECT_EQ(next, drawsAfterSeeding(42, 0, 1)[0]) << c.what;
  }
}

// Inside the domain nothing is refused: odd but defined calls run.
TEST(Fit, AcceptsEveryDefinedCall) {
  // LAG -4 leaves 12 + 2*(-4) = 4 iterations. A zero alpha at an open topic is accepted, and so
  // are documents 6 and 7, which hold no token.
  const std::function<void(Corpus&, FitConfig&)> defined[] = {
      [](Corpus&, FitConfig& c) { c.LAG = 0; },
      [](Corpus&, FitConfig& c) { c.LAG = -4; },
      [](Corpus&, FitConfig& c) { c.classAlpha[2][4] = 0.0; c.classAlpha[1][0] = 0.0; },
      [](Corpus& k, FitConfig&) { k.ND = 8; k.docClass.push_back(1); k.docClass.push_back(0); },
      [](Corpus& k, FitConfig& c) {
        // An empty shared block is allowed because class 0 has no document, while classes 1 and 2
        // have topics of their own.
        k.docClass = {1, 2, 2, 1, 2, 1};
        c.classTopics = {0, 2, 3};
        c.classAlpha.assign(3, std::vector<double>(5, 0.2)); },
      // A class without tokens may have no open topic.
      [](Corpus& k, FitConfig& c) {
        // The added document 6 is the only one in class 2, and the tokens name documents 0 to 5
        // only.
        k.ND = 7;
        k.docClass = {1, 1, 1, 1, 1, 1, 2};
        c.classTopics = {0, 2, 0};
        c.classAlpha.assign(3, std::vector<double>(2, 0.2)); },
      [](Corpus&, FitConfig& c) { c.SEED = INT_MIN; },
  };
  for (const auto& change : defined) {
    Corpus corpus = smallCorpus();
    FitConfig config = smallConfig();
    change(corpus, config);
    StandaloneHost host(nullptr);
    // An empty string means no fault. Checking it before the run puts the reason in the failure
    // text if a call is refused.
    EXPECT_EQ(findInputError(corpus, config), "");
    const FitResults results = fit(corpus, config, host.host());
    for (int topic : results.tokenTopic) {
      EXPECT_GE(topic, 0);
      EXPECT_LT(topic, results.NT);
    }
  }
}

// At both ends of the priors' sound range the burn-in's arithmetic stays
// finite: the log-likelihood, beta and alpha of a run re-estimating both
// (below the range, beta = 1e-20 gives a NaN log-likelihood, 1e-320 a NaN
// beta). The defined range still takes what the MEX function takes.
TEST(Fit, RunsAtTheEdgesOfTheSoundPriorRangeStayFinite) {
  for (AlphaStep step : {AlphaStep::kDefined, AlphaStep::kMinka})
  for (double beta : {domain::kLeastPrior, domain::kGreatestPrior})
  for (double alpha : {domain::kLeastPrior, domain::kGreatestPrior}) {
    SCOPED_TRACE(::testing::Message() << "beta " << beta << " alpha " << alpha);
    FitConfig config = smallConfig();
    config.options.alphaStep = step;
    config.beta = beta;
    // Zeros are kept, since they mark closed topics: class 0 becomes alpha, alpha, 0, 0, 0.
    for (auto& vector : config.classAlpha)
      for (double& a : vector)
        if (a != 0.0) a = alpha;
    config.N = 4;
    StandaloneHost host(nullptr);
    const FitResults results = fit(smallCorpus(), config, host.host());
    for (double loglik : results.loglikTrace) EXPECT_TRUE(std::isfinite(loglik));
    // Beta must stay above zero, whereas alpha may be exactly 0, as it is for closed topics.
    EXPECT_TRUE(std::isfinite(results.beta) && results.beta > 0.0) << results.beta;
    for (const auto& vector : results.classAlpha)
      for (double a : vector) EXPECT_TRUE(std::isfinite(a) && a >= 0.0) << a;
  }
}

// Both values are refused under the default range in the cases above. Only the check is called
// here, without a run. The wider range lifts the 1e-15 to 1e+06 bounds but keeps the rule that
// beta is positive, so 0 still fails.
TEST(Fit, TheDefinedPriorRangeTakesWhatTheDefinedCallTakes) {
  FitConfig config = smallConfig();
  config.priorRange = PriorRange::kDefined;
  config.beta = 1e-320;
  config.classAlpha[1][2] = 1e308;
  EXPECT_EQ(findInputError(smallCorpus(), config), "");
  config.beta = 0.0;
  EXPECT_EQ(findInputError(smallCorpus(), config), "beta = 0 must be a positive, finite number");
}

}  // namespace
}  // namespace velmora
