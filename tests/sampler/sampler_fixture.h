// A small sampler state for tests of single steps: it owns every array of
// a run and fills a SamplerState's call record over them, with a host that
// keeps the printed text.
#pragma once

#include <cstdint>
#include <vector>

#include "numeric/mersenne_twister.h"
#include "sampler/fast/fast_steps.h"
#include "sampler/minka/minka_step.h"
#include "sampler/reference/reference_steps.h"
#include "sampler/run/progress.h"
#include "sampler/run/run_iterations.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/sampler_steps.h"
#include "sampler/run/setup.h"
#include "sampler/run/store_sample.h"
#include "standalone_host/standalone_host.h"

namespace velmora {

struct SamplerFixture {
  StandaloneHost standalone{nullptr};
  ScopedHost scopedHost{standalone.host()};

  int NW = 0, ND = 0, N = 0, NS = 0, LAG = 1;
  std::vector<int> classTopics, tokenWord, tokenDoc, docClass;
  std::vector<std::vector<double>> alpha;
  // The options of run(), the entry's by default (the fast kernel); the
  // state that wire() and setUp() make for tests of single steps takes
  // them with stepKernel, the reference unless a test asks for another.
  SamplerOptions options;
  Kernel stepKernel = Kernel::kReference;

  std::vector<int> tokenTopic, tokenOrder, wordTopicCount, docTopicCount, topicCount;
  std::vector<double*> classAlpha, wordSamples, docSamples;
  std::vector<std::vector<double>> wordSampleStore, docSampleStore;
  std::vector<double> loglikTrace, topicWeight;
  SamplerState s{};

  int totalTopics() const {
    int NT = 0;
    for (int topics : classTopics) NT += topics;
    return NT;
  }

  // Sizes every array and points the state at them; the caller sets the
  // inputs first.
  SamplerState& wire(double beta) {
    const int NT = totalTopics();
    const int ntokens = static_cast<int>(tokenWord.size());
    tokenTopic.assign(ntokens, 0);
    tokenOrder.assign(ntokens, 0);
    wordTopicCount.assign(NW * NT, 0);
    docTopicCount.assign(ND * NT, 0);
    topicCount.assign(NT, 0);
    classAlpha.clear();
    for (auto& vector : alpha) classAlpha.push_back(vector.data());
    wordSampleStore.assign(NS, std::vector<double>(NW * NT, -1.0));
    docSampleStore.assign(NS, std::vector<double>(ND * NT, -1.0));
    wordSamples.clear();
    docSamples.clear();
    for (auto& sample : wordSampleStore) wordSamples.push_back(sample.data());
    for (auto& sample : docSampleStore) docSamples.push_back(sample.data());
    loglikTrace.assign(N, 0.0);
    topicWeight.assign(NT, 0.0);

    s = SamplerState{};
    s.options = options;
    s.options.kernel = stepKernel;
    s.call = VelmoraCall{};
    s.call.classAlpha = classAlpha.data();
    s.call.beta = beta;
    s.call.NW = NW;
    s.call.classTopics = classTopics.data();
    s.call.ND = ND;
    s.call.NC = static_cast<int>(classTopics.size());
    s.call.N = N;
    s.call.NS = NS;
    s.call.LAG = LAG;
    s.call.ntokens = ntokens;
    s.call.tokenWord = tokenWord.data();
    s.call.tokenDoc = tokenDoc.data();
    s.call.tokenTopic = tokenTopic.data();
    s.call.docClass = docClass.data();
    s.call.wordTopicCount = wordTopicCount.data();
    s.call.docTopicCount = docTopicCount.data();
    s.call.topicCount = topicCount.data();
    s.call.tokenOrder = tokenOrder.data();
    s.call.wordTopicSamples = wordSamples.data();
    s.call.docTopicSamples = docSamples.data();
    s.call.loglikTrace = loglikTrace.data();
    s.call.topicWeight = topicWeight.data();
    s.loop.beta = beta;
    s.loop.NWbeta = static_cast<double>(NW) * beta;
    s.loop.totalIterations = N + NS * LAG;
    return s;
  }

  // Wires the state and runs the set-up.
  SamplerState& setUp(double beta, unsigned long seed = 1) {
    wire(beta);
    seedMT(seed);
    setUpSampler(s);
    return s;
  }

  // Runs the whole sampler on the fixture's arrays, as the entry does.
  double run(double beta, unsigned long seed = 1) {
    wire(beta);
    seedMT(seed);
    runVelmora(s.call, options);
    return s.call.betaOut;
  }
};

// The next n draws of a generator seeded with seed.
inline std::vector<std::uint32_t> drawsAfterSeeding(unsigned long seed,
                                                    long skip, int n) {
  seedMT(seed);
  for (long i = 0; i < skip; ++i) randomMT();
  std::vector<std::uint32_t> draws(n);
  for (auto& draw : draws) draw = randomMT();
  return draws;
}

// A small corpus of three classes: nDocs documents of wordsPerDoc
// tokens, words and classes spread deterministically.
inline void fillSmallCorpus(SamplerFixture& f, int nDocs, int wordsPerDoc,
                            int NW) {
  f.NW = NW;
  f.ND = nDocs;
  f.docClass.clear();
  f.tokenWord.clear();
  f.tokenDoc.clear();
  for (int d = 0; d < nDocs; ++d) {
    f.docClass.push_back(d % static_cast<int>(f.classTopics.size()));
    for (int k = 0; k < wordsPerDoc; ++k) {
      f.tokenDoc.push_back(d);
      f.tokenWord.push_back((d * 7 + k * k * 3 + k) % NW);
    }
  }
}

}  // namespace velmora
