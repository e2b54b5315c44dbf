// The host's "interrupted?" service: asked once an iteration, a yes stops
// the run after that iteration's sweep, which gives back every block it
// took and reports where it stopped; the chain up to there is the full
// run's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/host.h"
#include "sampler/api/fit.h"
#include "sampler/forms_for_testing.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

// The standalone host, interrupted once it has been asked `answerYesAt`
// times.
struct InterruptingHost {
  StandaloneHost standalone{nullptr};
  Host host = standalone.host();
  int asked = 0;
  int answerYesAt = 0;

  InterruptingHost() {
    host.context = this;
    host.allocateZeroed = [](void* self, std::size_t count, std::size_t size) {
      auto& me = *static_cast<InterruptingHost*>(self);
      return me.standalone.host().allocateZeroed(me.standalone.host().context, count, size);
    };
    host.release = [](void* self, void* block) {
      auto& me = *static_cast<InterruptingHost*>(self);
      me.standalone.host().release(me.standalone.host().context, block);
    };
    host.print = [](void*, const char*) {};
    host.refresh = [](void*) {};
    host.interrupted = [](void* self) {
      auto& me = *static_cast<InterruptingHost*>(self);
      return ++me.asked >= me.answerYesAt;
    };
  }
};

Corpus interruptCorpus() {
  Corpus corpus;
  corpus.NW = 9;
  corpus.ND = 6;
  corpus.docClass = {0, 1, 1, 0, 1, 0};
  for (int j = 0; j < 40; ++j) {
    corpus.tokenDoc.push_back(j % 6);
    corpus.tokenWord.push_back((j * 7) % 9);
  }
  return corpus;
}

FitConfig interruptConfig(const SamplerSteps& form) {
  FitConfig config;
  config.classTopics = {2, 2};
  config.classAlpha = {{0.3, 0.2, 0, 0}, {0.3, 0.2, 0.4, 0.5}};
  config.beta = 0.05;
  config.N = 6;
  config.NS = 2;
  config.LAG = 2;
  config.SEED = 3;
  config.options.kernel = form.kernel;
  config.options.alphaStep = AlphaStep::kDefined;
  return config;
}

class HostInterrupt : public ::testing::TestWithParam<const SamplerSteps*> {};

TEST_P(HostInterrupt, StopsAfterTheIterationItIsAskedAtAndGivesBackEveryBlock) {
  StandaloneHost quiet(nullptr);
  const FitResults full = fit(interruptCorpus(), interruptConfig(*GetParam()), quiet.host());
  const int total = 6 + 2 * 2;
  for (int at = 1; at < total; ++at) {
    SCOPED_TRACE(::testing::Message() << "interrupted at the " << at << "th question");
    InterruptingHost host;
    host.answerYesAt = at;
    const FitResults stopped = fit(interruptCorpus(), interruptConfig(*GetParam()), host.host);
    EXPECT_TRUE(stopped.report.interrupted);
    EXPECT_TRUE(stopped.report.stopped);
    EXPECT_EQ(stopped.report.iterationsDone, at);
    EXPECT_EQ(host.asked, at);
    EXPECT_EQ(host.standalone.blocksHeld(), 0u);
    for (int i = 0; i < std::min(at, 6); ++i)
      EXPECT_EQ(std::memcmp(&stopped.loglikTrace[i], &full.loglikTrace[i], sizeof(double)), 0);
  }
  // Not asked after the last iteration: a yes there stops nothing.
  InterruptingHost host;
  host.answerYesAt = total;
  const FitResults whole = fit(interruptCorpus(), interruptConfig(*GetParam()), host.host);
  EXPECT_FALSE(whole.report.interrupted);
  EXPECT_EQ(whole.report.iterationsDone, total);
  EXPECT_EQ(host.asked, total - 1);
}

INSTANTIATE_TEST_SUITE_P(EveryForm, HostInterrupt, ::testing::ValuesIn(availableForms()),
                         FormName());

}  // namespace
}  // namespace velmora
