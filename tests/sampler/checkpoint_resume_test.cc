// Checkpoints: a run stopped after any iteration and continued from its
// checkpoint gives the very bits of the run that never stopped, under
// every form, both alpha rules, both alpha steps and both ways of keeping
// the samples, and under the sparse sampler on any number of threads; and
// a checkpoint that cannot continue a call is refused, saying why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/forms_for_testing.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

Corpus checkpointCorpus() {
  Corpus corpus;
  corpus.NW = 13;
  corpus.ND = 9;
  corpus.docClass = {0, 1, 1, 0, 1, 2, 2, 0, 1};
  for (int d = 0; d < corpus.ND; ++d)
    for (int k = 0; k < 3 + 2 * (d % 4); ++k) {
      corpus.tokenDoc.push_back(d);
      corpus.tokenWord.push_back((d * 5 + k * 3) % corpus.NW);
    }
  return corpus;
}

struct RunCase {
  AlphaRule rule;
  AlphaStep step;
  SampleKeeping keeping;
  // The re-estimation schedule (SamplerOptions::optimizeAfter, optimizeEvery).
  int optimizeAfter = 0;
  int optimizeEvery = 1;
};

// N = 13 has burn-in iterations that report (0, 10) and ones that do not,
// so the fast forms make re-estimations a sweep ahead, and stopping after
// them leaves a checkpoint whose next re-estimation is already made.
FitConfig checkpointConfig(const SamplerSteps& form, const RunCase& run) {
  FitConfig config;
  config.classTopics = {2, 2, 1};
  config.classAlpha = {{0.3, 0.2, 0, 0, 0}, {0.3, 0.2, 0.4, 0.5, 0}, {0.3, 0.2, 0, 0, 0.6}};
  config.beta = 0.05;
  config.N = 13;
  config.NS = 3;
  config.LAG = 2;
  config.SEED = 4;
  config.options.kernel = form.kernel;
  config.options.alphaRule = run.rule;
  config.options.alphaStep = run.step;
  config.sampleKeeping = run.keeping;
  config.options.optimizeAfter = run.optimizeAfter;
  config.options.optimizeEvery = run.optimizeEvery;
  config.checkpoints = true;
  return config;
}

FitResults fitQuietly(const FitConfig& config, const Corpus& corpus = checkpointCorpus()) {
  StandaloneHost host(nullptr);
  return fit(corpus, config, host.host());
}

// Takes the checkpoint after iteration stopAfter and stops the run there.
struct Stopper {
  int stopAfter;
  RunCheckpoint checkpoint;

  static bool after(void* context, const IterationView& view) {
    auto* self = static_cast<Stopper*>(context);
    if (view.iteration != self->stopAfter) return true;
    self->checkpoint = captureCheckpoint(view);
    return false;
  }
};

RunCheckpoint checkpointAfter(FitConfig config, int iteration) {
  Stopper stopper{iteration, {}};
  config.observer = RunObserver{&stopper, &Stopper::after};
  fitQuietly(config);
  return stopper.checkpoint;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void expectSameResults(const FitResults& actual, const FitResults& expected) {
  ASSERT_EQ(actual.wordTopicSamples.size(), expected.wordTopicSamples.size());
  for (std::size_t k = 0; k < expected.wordTopicSamples.size(); ++k) {
    EXPECT_TRUE(sameBits(actual.wordTopicSamples[k], expected.wordTopicSamples[k])) << "PHI " << k;
    EXPECT_TRUE(sameBits(actual.docTopicSamples[k], expected.docTopicSamples[k])) << "THETA " << k;
  }
  EXPECT_TRUE(sameBits(actual.loglikTrace, expected.loglikTrace));
  for (std::size_t c = 0; c < expected.classAlpha.size(); ++c)
    EXPECT_TRUE(sameBits(actual.classAlpha[c], expected.classAlpha[c])) << "alpha " << c;
  EXPECT_TRUE(sameBits(std::vector<double>{actual.beta}, std::vector<double>{expected.beta}));
  EXPECT_TRUE(sameBits(actual.betaTrace, expected.betaTrace));
  EXPECT_TRUE(sameBits(actual.alphaTotalTrace, expected.alphaTotalTrace));
  EXPECT_EQ(actual.tokenTopic, expected.tokenTopic);
  EXPECT_EQ(actual.wordTopicCount, expected.wordTopicCount);
  EXPECT_EQ(actual.docTopicCount, expected.docTopicCount);
  EXPECT_EQ(actual.topicCount, expected.topicCount);
  EXPECT_EQ(actual.report.alphaEntriesKept, expected.report.alphaEntriesKept);
  EXPECT_EQ(actual.report.firstKeptIteration, expected.report.firstKeptIteration);
  EXPECT_FALSE(actual.report.stopped);
}

const RunCase kRunCases[] = {
    {AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery},
    {AlphaRule::kJointBlocks, AlphaStep::kMinka, SampleKeeping::kMean},
    {AlphaRule::kPerClass, AlphaStep::kDefined, SampleKeeping::kMean},
    {AlphaRule::kPerClass, AlphaStep::kMinka, SampleKeeping::kEvery},
    // Iterations that skip the re-estimation, whose neighbours take it
    // one after the other.
    {AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery, 3, 2},
};

class CheckpointResume : public ::testing::TestWithParam<const SamplerSteps*> {};

TEST_P(CheckpointResume, ResumingAfterAnyIterationGivesTheUninterruptedBits) {
  for (const RunCase& run : kRunCases) {
    const FitConfig config = checkpointConfig(*GetParam(), run);
    const FitResults full = fitQuietly(config);
    const int total = config.N + config.NS * config.LAG;
    for (int stopAfter = 0; stopAfter < total; ++stopAfter) {
      SCOPED_TRACE(::testing::Message() << "rule " << static_cast<int>(run.rule) << ", step "
                                        << static_cast<int>(run.step) << ", stopped after "
                                        << stopAfter);
      const RunCheckpoint checkpoint = checkpointAfter(config, stopAfter);
      EXPECT_EQ(checkpointIterationsDone(checkpoint), stopAfter + 1);
      FitConfig resumed = config;
      resumed.resumeFrom = &checkpoint;
      expectSameResults(fitQuietly(resumed), full);
    }
  }
}

// The kernels hold the same chain, so a checkpoint of one form continues
// under any other (the fast forms' masks of written entries are remade
// from the reference's snapshot).
TEST_P(CheckpointResume, AnyFormContinuesAnotherFormsCheckpoint) {
  const RunCase run{AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery};
  for (const SamplerSteps* other : availableForms()) {
    SCOPED_TRACE(other->form);
    const FitConfig config = checkpointConfig(*GetParam(), run);
    const FitResults full = fitQuietly(config);
    for (int stopAfter : {3, 8, 14}) {
      const RunCheckpoint checkpoint = checkpointAfter(checkpointConfig(*other, run), stopAfter);
      FitConfig resumed = config;
      resumed.resumeFrom = &checkpoint;
      expectSameResults(fitQuietly(resumed), full);
    }
  }
}

// A starting alpha that gives weight to a topic outside a class's blocks
// lets its tokens take that topic; their checkpoints resume as any other.
TEST_P(CheckpointResume, TopicsAStartingAlphaOpensResumeToo) {
  const RunCase run{AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery};
  FitConfig config = checkpointConfig(*GetParam(), run);
  config.classAlpha[0][2] = 5.0;
  config.classAlpha[2][3] = 0.3;
  const FitResults full = fitQuietly(config);
  const Corpus corpus = checkpointCorpus();
  bool outside = false;
  for (std::size_t j = 0; j < corpus.tokenDoc.size(); ++j)
    outside = outside || (corpus.docClass[corpus.tokenDoc[j]] == 0 && full.tokenTopic[j] == 2);
  EXPECT_TRUE(outside) << "no token of class 0 took topic 2";
  for (int stopAfter : {2, 9, 16}) {
    SCOPED_TRACE(stopAfter);
    const RunCheckpoint checkpoint = checkpointAfter(config, stopAfter);
    FitConfig resumed = config;
    resumed.resumeFrom = &checkpoint;
    expectSameResults(fitQuietly(resumed), full);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryForm, CheckpointResume, ::testing::ValuesIn(availableForms()),
                         FormName());

// A checkpoint changed in one way, the refusal it must meet and the words
// that say why.
struct RefusalCase {
  const char* name;
  void (*change)(FitConfig& config, Corpus& corpus, RunCheckpoint& checkpoint);
  const char* says;
};

CheckpointSection& sectionOf(RunCheckpoint& checkpoint, const std::string& name) {
  for (CheckpointSection& section : checkpoint.sections)
    if (section.name == name) return section;
  throw std::logic_error("no section " + name);
}

template <typename T>
void setValue(RunCheckpoint& checkpoint, const std::string& name, std::size_t index, T value) {
  std::memcpy(sectionOf(checkpoint, name).bytes.data() + index * sizeof(T), &value, sizeof(T));
}

void removeSection(RunCheckpoint& checkpoint, const std::string& name) {
  sectionOf(checkpoint, name);
  std::vector<CheckpointSection>& all = checkpoint.sections;
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->name == name) {
      all.erase(it);
      return;
    }
}

const RefusalCase kRefusals[] = {
    {"another corpus", [](FitConfig&, Corpus& corpus, RunCheckpoint&) { corpus.tokenWord[5] ^= 1; },
     "of another corpus"},
    {"another class", [](FitConfig&, Corpus& corpus, RunCheckpoint&) { corpus.docClass[3] = 1; },
     "of another corpus"},
    {"another seed", [](FitConfig& config, Corpus&, RunCheckpoint&) { config.SEED = 5; },
     "of another configuration"},
    {"another beta", [](FitConfig& config, Corpus&, RunCheckpoint&) { config.beta = 0.06; },
     "of another configuration"},
    {"another alpha step",
     [](FitConfig& config, Corpus&, RunCheckpoint&) { config.options.alphaStep = AlphaStep::kMinka; },
     "of another configuration"},
    {"more samples", [](FitConfig& config, Corpus&, RunCheckpoint&) { config.NS = 4; },
     "of another configuration"},
    {"another re-estimation schedule",
     [](FitConfig& config, Corpus&, RunCheckpoint&) { config.options.optimizeEvery = 2; },
     "of another configuration"},
    {"the mean kept",
     [](FitConfig& config, Corpus&, RunCheckpoint&) { config.sampleKeeping = SampleKeeping::kMean; },
     "samples' mean"},
    {"a later layout",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::uint32_t>(checkpoint, "run.layout", 0, kCheckpointLayoutVersion + 1);
     },
     "later version of velmora"},
    {"no run state",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) { removeSection(checkpoint, "run.layout"); },
     "holds no run state"},
    {"a missing snapshot",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       removeSection(checkpoint, "joint.psiDocTopicAlpha");
     },
     "section joint.psiDocTopicAlpha is missing"},
    {"a short trace",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       sectionOf(checkpoint, "run.loglikTrace").bytes.pop_back();
     },
     "section run.loglikTrace holds 103 bytes, not 104"},
    {"a topic out of range",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.tokenTopic", 7, 5);
     },
     "token 7 has topic 5, outside 0..4"},
    {"an iteration out of range",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.iterationsDone", 0, 20);
     },
     "iteration 20 is outside 1..19"},
    {"a sample count that does not match",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.samplesTaken", 0, 1);
     },
     "number of samples taken"},
    {"a generator out of range",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.generator", 624, 9999);
     },
     "generator state is out of range"},
    // Sections whose checksum would be valid and whose values are not.
    {"beta NaN",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.beta", 0, std::nan(""));
     },
     "run.beta = nan is not a positive, finite number"},
    {"beta 0",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) { setValue(checkpoint, "run.beta", 0, 0.0); },
     "run.beta = 0 is not a positive"},
    {"beta -1",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) { setValue(checkpoint, "run.beta", 0, -1.0); },
     "run.beta = -1 is not a positive"},
    {"beta infinite",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.beta", 0, HUGE_VAL);
     },
     "run.beta = inf is not a positive"},
    {"the swept beta 0",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.sweptBeta", 0, 0.0);
     },
     "run.sweptBeta = 0 is not a positive"},
    {"an alpha entry NaN in a class with tokens",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.classAlpha", 5 + 3, std::nan(""));
     },
     "alpha of class 1, topic 3 = nan is not a non-negative, finite number"},
    {"an alpha entry negative",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.classAlpha", 1, -0.5);
     },
     "alpha of class 0, topic 1 = -0.5"},
    {"an alpha entry outside its class's blocks",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.classAlpha", 2, 0.1);
     },
     "alpha of class 0, topic 2 = 0.1 gives weight to a topic outside the class's blocks"},
    {"an alpha entry too large for the draws",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.classAlpha", 0, 2.6e303);
     },
     "alpha of class 0, topic 0 = 2.6e+303 (beside beta"},
    {"a class's shared block that is not the shared block's",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.classAlpha", 5 + 1, 2.5);
     },
     "alpha of class 1, topic 1 = 2.5 is neither the shared block's nor the class's starting"},
    {"an all-zero generator",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       std::vector<unsigned char>& bytes = sectionOf(checkpoint, "run.generator").bytes;
       std::memset(bytes.data(), 0, 624 * sizeof(std::uint32_t));
     },
     "generator state is all zeros"},
    {"a token on a topic its class cannot use",
     // Document 0 is of class 0, which has the shared block (topics 0, 1) alone.
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.tokenTopic", 0, 2);
     },
     "token 0 has topic 2, which is not open to its document's class 0"},
    {"a guard that kept entries at no iteration",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.guard", 0, 3);
     },
     "guard (entries kept, first iteration, step's iteration) is out of range"},
    {"a guard's step after the iteration",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.guard", 2, 8);
     },
     "guard (entries kept"},
    {"a joint vector that is not the classes'",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "joint.jointAlpha", 3, std::nan(""));
     },
     "its joint rule's alpha of topic 3 is not class 1's"},
    // Document 0's shared topic 0 holds tokens after six iterations, so its
    // snapshot entry is a count plus alpha beside its digamma.
    {"a snapshot's digamma that is not its value's",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "joint.psiDocTopicAlpha", 0, 1e300);
     },
     "snapshot of document 0, topic 0"},
    {"a snapshot's value not finite",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "joint.docTopicAlpha", 0, HUGE_VAL);
     },
     "is not a count plus alpha beside its digamma"},
    {"a snapshot's digamma where the value was never refreshed",
     // Document 0 (class 0) never holds topic 2, outside its blocks.
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "joint.psiDocTopicAlpha", 2, -3.0);
     },
     "snapshot of document 0, topic 2 (0, digamma -3)"},
    {"a log-likelihood NaN",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.loglikTrace", 2, std::nan(""));
     },
     "log-likelihood of iteration 2 = nan is not finite"},
    {"a traced beta of -1",
     [](FitConfig&, Corpus&, RunCheckpoint& checkpoint) {
       setValue(checkpoint, "run.trace.beta", 4, -1.0);
     },
     "beta of iteration 4 = -1"},
};

TEST(CheckpointRefusal, EachChangeIsRefusedSayingWhy) {
  const RunCase run{AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery};
  const FitConfig config = checkpointConfig(*availableForms().front(), run);
  const RunCheckpoint original = checkpointAfter(config, 6);
  for (const RefusalCase& refusal : kRefusals) {
    SCOPED_TRACE(refusal.name);
    FitConfig changed = config;
    Corpus corpus = checkpointCorpus();
    RunCheckpoint checkpoint = original;
    refusal.change(changed, corpus, checkpoint);
    changed.resumeFrom = &checkpoint;
    try {
      fitQuietly(changed, corpus);
      ADD_FAILURE() << "accepted";
    } catch (const ResumeError& error) {
      EXPECT_NE(std::string(error.what()).find(refusal.says), std::string::npos) << error.what();
    }
  }
}

// The samples kept so far, every one or the mean's sums and the last: a
// word's estimate is positive and finite.
TEST(CheckpointRefusal, WordEstimatesOutOfRangeAreRefused) {
  const struct {
    SampleKeeping keeping;
    const char* section;
    double value;
  } cases[] = {
      {SampleKeeping::kEvery, "fit.sample.word.1", std::nan("")},
      {SampleKeeping::kEvery, "fit.sample.word.0", -0.25},
      {SampleKeeping::kMean, "fit.mean.last.word", HUGE_VAL},
      {SampleKeeping::kMean, "fit.mean.sum.word", 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    const RunCase run{AlphaRule::kJointBlocks, AlphaStep::kDefined, c.keeping};
    FitConfig config = checkpointConfig(*availableForms().front(), run);
    RunCheckpoint checkpoint = checkpointAfter(config, 17);  // samples at 13, 15 and 17
    setValue(checkpoint, c.section, 4, c.value);
    config.resumeFrom = &checkpoint;
    try {
      fitQuietly(config);
      ADD_FAILURE() << "accepted";
    } catch (const ResumeError& error) {
      EXPECT_NE(std::string(error.what())
                    .find(std::string("section ") + c.section +
                          " holds an entry that is not a positive, finite number"),
                std::string::npos)
          << error.what();
    }
  }
}

// The fast forms' masks of written entries hold bits for 64 topics a word;
// a bit beyond NT would send the alpha step past a document's row.
TEST(CheckpointRefusal, MasksNamingTopicsBeyondNTAreRefused) {
  if (fastForms().empty()) GTEST_SKIP() << "no fast form on this machine";
  const RunCase run{AlphaRule::kJointBlocks, AlphaStep::kDefined, SampleKeeping::kEvery};
  FitConfig config = checkpointConfig(*fastForms().front(), run);
  RunCheckpoint checkpoint = checkpointAfter(config, 6);
  setValue<std::uint64_t>(checkpoint, "fast.storedTopics", 2, std::uint64_t{1} << 5);
  config.resumeFrom = &checkpoint;
  try {
    fitQuietly(config);
    ADD_FAILURE() << "accepted";
  } catch (const ResumeError& error) {
    EXPECT_NE(std::string(error.what()).find("masks name topics beyond NT"), std::string::npos)
        << error.what();
  }
}

// The sparse sampler's bits follow its streams and the order of its count
// lists, which its checkpoint holds, and its partitions, never its threads.
struct SparseRunCase {
  AlphaRule rule;
  SampleKeeping keeping;
  int partitions;
  int threadsBefore;  // the stopped run's
  int threadsAfter;   // the resumed run's
};

FitConfig sparseCheckpointConfig(const SparseRunCase& run) {
  FitConfig config =
      checkpointConfig(*availableForms().front(), {run.rule, AlphaStep::kMinka, run.keeping});
  config.options.sampler = Sampler::kSparse;
  config.options.partitions = run.partitions;
  config.options.threads = run.threadsBefore;
  return config;
}

const SparseRunCase kSparseRunCases[] = {
    {AlphaRule::kJointBlocks, SampleKeeping::kEvery, 3, 1, 1},
    {AlphaRule::kJointBlocks, SampleKeeping::kMean, 3, 1, 3},
    {AlphaRule::kPerClass, SampleKeeping::kEvery, 4, 4, 2},
    {AlphaRule::kPerClass, SampleKeeping::kMean, 1, 1, 1},
};

// Stopped after every iteration: in the burn-in, at its end, in the
// sampling and after the last sweep (whose sampler is given back).
TEST(SparseCheckpointResume, ResumingAfterAnyIterationOnAnyThreadsGivesTheUninterruptedBits) {
  for (const SparseRunCase& run : kSparseRunCases) {
    const FitConfig config = sparseCheckpointConfig(run);
    const FitResults full = fitQuietly(config);
    const int total = config.N + config.NS * config.LAG;
    for (int stopAfter = 0; stopAfter < total; ++stopAfter) {
      SCOPED_TRACE(::testing::Message()
                   << "rule " << static_cast<int>(run.rule) << ", P " << run.partitions
                   << ", threads " << run.threadsBefore << " then " << run.threadsAfter
                   << ", stopped after " << stopAfter);
      const RunCheckpoint checkpoint = checkpointAfter(config, stopAfter);
      FitConfig resumed = config;
      resumed.options.threads = run.threadsAfter;
      resumed.resumeFrom = &checkpoint;
      expectSameResults(fitQuietly(resumed), full);
    }
  }
}

// The place in sparse.wordOrder of the first pair of neighbours, in the
// first word's list that has one, whose counts differ (the larger first).
std::size_t firstUnequalNeighbours(const RunCheckpoint& checkpoint) {
  const Corpus corpus = checkpointCorpus();
  const CheckpointSection* topics = checkpoint.find("run.tokenTopic");
  const CheckpointSection* order = checkpoint.find("sparse.wordOrder");
  std::vector<std::int32_t> topic(corpus.tokenWord.size());
  std::memcpy(topic.data(), topics->bytes.data(), topics->bytes.size());
  std::vector<std::int32_t> entry(order->bytes.size() / sizeof(std::int32_t));
  std::memcpy(entry.data(), order->bytes.data(), order->bytes.size());
  std::size_t start = 0;
  for (int w = 0; w < corpus.NW; ++w) {
    std::map<int, int> count;
    for (std::size_t j = 0; j < topic.size(); ++j)
      if (corpus.tokenWord[j] == w) count[topic[j]] += 1;
    for (std::size_t k = start; k + 1 < start + count.size(); ++k)
      if (count[entry[k]] != count[entry[k + 1]]) return k;
    start += count.size();
  }
  throw std::logic_error("no word's list has two counts that differ");
}

void changeWordOrder(RunCheckpoint& checkpoint, bool duplicate) {
  const std::size_t k = firstUnequalNeighbours(checkpoint);
  std::int32_t pair[2];
  std::memcpy(pair, sectionOf(checkpoint, "sparse.wordOrder").bytes.data() + k * 4, sizeof pair);
  setValue<std::int32_t>(checkpoint, "sparse.wordOrder", k, duplicate ? pair[0] : pair[1]);
  setValue<std::int32_t>(checkpoint, "sparse.wordOrder", k + 1, pair[0]);
}

// A sparse run's checkpoint (or the exact sampler's, of the same call
// with the minka step) changed in one way, and the words of its refusal.
struct SparseRefusalCase {
  const char* name;
  Sampler writtenBy;
  void (*change)(FitConfig& config, RunCheckpoint& checkpoint);
  const char* says;
};

const SparseRefusalCase kSparseRefusals[] = {
    {"the exact sampler's checkpoint", Sampler::kExact, [](FitConfig&, RunCheckpoint&) {},
     "it was written by the exact sampler; this run uses the sparse sampler"},
    {"resumed by the exact sampler", Sampler::kSparse,
     [](FitConfig& config, RunCheckpoint&) { config.options.sampler = Sampler::kExact; },
     "it was written by the sparse sampler (3 partitions); this run uses the exact sampler"},
    {"other partitions", Sampler::kSparse,
     [](FitConfig& config, RunCheckpoint&) { config.options.partitions = 4; },
     "it was written with 3 partitions; this run has 4"},
    {"a topic outside its class", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "run.tokenTopic", 3, 4);  // token 3 is document 1's
     },
     "token 3 has topic 4, which is not open to its document's class 1"},
    {"a stream of zeros", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       for (std::size_t k = 4; k < 8; ++k) setValue<std::uint64_t>(checkpoint, "sparse.streams", k, 0);
     },
     "section sparse.streams: shard 1's stream is all zeros"},
    {"a short stream section", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       sectionOf(checkpoint, "sparse.streams").bytes.resize(64);
     },
     "section sparse.streams holds 64 bytes, not 96"},
    {"no word order", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) { removeSection(checkpoint, "sparse.wordOrder"); },
     "section sparse.wordOrder is missing"},
    {"a word's list naming a topic it does not hold", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "sparse.wordOrder", 0, 5);  // word 0 has tokens
     },
     "section sparse.wordOrder: word 0's list names topic 5, which none of its tokens has"},
    {"a word's list naming a topic twice", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) { changeWordOrder(checkpoint, true); }, "twice"},
    {"a word's list out of the order of its counts", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) { changeWordOrder(checkpoint, false); },
     "is not in the order of its counts"},
    {"a short document order", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       sectionOf(checkpoint, "sparse.docOrder").bytes.resize(4);
     },
     "section sparse.docOrder holds 4 bytes, not"},
    {"a document's list naming a topic it does not hold", Sampler::kSparse,
     [](FitConfig&, RunCheckpoint& checkpoint) {
       setValue<std::int32_t>(checkpoint, "sparse.docOrder", 0, 2);  // document 0 is of class 0
     },
     "section sparse.docOrder: document 0's list names topic 2, which none of its tokens has"},
};

TEST(SparseCheckpointRefusal, EachChangeIsRefusedSayingWhy) {
  const SparseRunCase run{AlphaRule::kJointBlocks, SampleKeeping::kEvery, 3, 1, 1};
  const FitConfig config = sparseCheckpointConfig(run);
  FitConfig exactConfig = config;
  exactConfig.options.sampler = Sampler::kExact;
  exactConfig.options.threads = 0;
  const RunCheckpoint sparse = checkpointAfter(config, 6);
  const RunCheckpoint exact = checkpointAfter(exactConfig, 6);
  for (const SparseRefusalCase& refusal : kSparseRefusals) {
    SCOPED_TRACE(refusal.name);
    FitConfig changed = config;
    RunCheckpoint checkpoint = refusal.writtenBy == Sampler::kSparse ? sparse : exact;
    refusal.change(changed, checkpoint);
    changed.resumeFrom = &checkpoint;
    try {
      fitQuietly(changed);
      ADD_FAILURE() << "accepted";
    } catch (const ResumeError& error) {
      EXPECT_NE(std::string(error.what()).find(refusal.says), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace velmora
