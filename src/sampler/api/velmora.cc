#include "sampler/api/velmora.h"

#include <system_error>
#include <thread>

#include "host/host.h"
#include "sampler/fast/burnin_fast.h"
#include "sampler/run/sampler_state.h"

namespace velmora {
namespace {

template <typename T>
void releaseBlock(T*& block) {
  if (block == nullptr) return;
  hostFree(block);
  block = nullptr;
}

// The document-topic cache of the joint block rule, and the fast form's
// masks and digamma cache over it, serve only the burn-in's re-estimation:
// they go before the first sample is stored, so that they and the samples
// are never held at once.
void releaseBurninScratch(SamplerState& s) {
  releaseCountHistograms(s.topicHistograms);
  releaseCountHistograms(s.poolHistograms);
  releaseCountHistograms(s.lengthHistograms);
  releaseBlock(s.docTopicAlpha);
  releaseBlock(s.psiDocTopicAlpha);
  releaseBlock(s.storedTopics);
  releaseBlock(s.alphaCacheKey);
  releaseBlock(s.alphaCachePsi);
  releaseBlock(s.documentDelta);
  releaseBlock(s.documentsOfClass);
  releaseBlock(s.documentRank);
  releaseBlock(s.columnStart);
  releaseBlock(s.numeratorColumns);
}

// The fast sweep's copies of the tokens and the counts serve only the
// sweeps: they go once the last sweep is done, before the last sample's
// blocks are made.
void releaseSweepScratch(SamplerState& s) {
  releaseBlock(s.visitWord);
  releaseBlock(s.visitDoc);
  releaseBlock(s.visitTopic);
  releaseBlock(s.tokensOutside);
  releasePackedRows(s.wordCounts);
  releasePackedRows(s.docCounts);
  releaseOpenRows(s.openRows);
}

// Alpha re-estimated by the run's step and rule, where the run asks.
void reestimateAlpha(SamplerState& s) {
  if (!s.reestimateAlpha) return;
  if (s.alphaStep == AlphaStep::kMinka)
    updateAlphaMinka(s);
  else if (s.alphaRule == AlphaRule::kJointBlocks)
    updateAlpha(s);
  else
    updateAlphaPerClass(s);
}

double reestimatedBeta(const SamplerState& s) {
  return s.reestimateBeta ? updateBeta(s) : s.beta;
}

}  // namespace

void reestimateAlphaAndBeta(SamplerState& s) {
  s.alphaStepIteration = s.iteration;
  reestimateAlpha(s);
  s.beta = reestimatedBeta(s);
  s.NWbeta = static_cast<double>(s.call.NW) * s.beta;
}

// wordLoglik and updateBeta each on a thread of its own beside the alpha
// step: the same functions on the same values, so the same bits.
double loglikBesideNextReestimation(SamplerState& s) {
  double loglik = 0.0;
  double nextBeta = 0.0;
  auto loglikStep = [&s, &loglik] { loglik = wordLoglik(s); };
  auto betaStep = [&s, &nextBeta] { nextBeta = reestimatedBeta(s); };
  std::thread loglikThread, betaThread;
  s.alphaStepIteration = s.iteration + 1;
  try {
    loglikThread = std::thread(loglikStep);
    betaThread = std::thread(betaStep);
  } catch (const std::system_error&) {
    // A step whose thread did not start runs below on this one.
  }
  reestimateAlpha(s);
  if (loglikThread.joinable()) loglikThread.join(); else loglikStep();
  if (betaThread.joinable()) betaThread.join(); else betaStep();
  s.beta = nextBeta;
  s.NWbeta = static_cast<double>(s.call.NW) * s.beta;
  return loglik;
}

namespace {

// Burn-in iterations re-estimate before their sweep and record the
// log-likelihood after it; later iterations store a sample at every
// multiple of LAG. Both tests use the absolute iteration number. With the
// fast kernel a burn-in iteration that reports nothing and is followed by
// another makes the next one's re-estimation beside its own
// log-likelihood.
void runIterations(SamplerState& s) {
  bool reestimated = false;
  for (s.iteration = 0; s.iteration < s.totalIterations; ++s.iteration) {
    const bool burnin = s.iteration < s.call.N;
    if (s.iteration == s.call.N) releaseBurninScratch(s);
    s.NWbeta = static_cast<double>(s.call.NW) * s.beta;
    if (burnin && !reestimated) reestimateAlphaAndBeta(s);
    reestimated = false;
    sweep(s);
    if (s.iteration == s.totalIterations - 1) releaseSweepScratch(s);
    if (burnin) {
      // A report shows this iteration's alpha and beta, so an iteration
      // that reports takes its steps one after the other; so does every
      // iteration where doubles are evaluated wider (x87), where the bits
      // of NW*beta depend on whether beta went through memory first.
      const bool nextIsBurnin = s.iteration + 1 < s.call.N && s.iteration + 1 < s.totalIterations;
      const bool overlap = nextIsBurnin && s.kernel == Kernel::kFast && !kWiderEvaluation &&
                           !burninProgressDue(s.iteration);
      double loglik;
      if (overlap) {
        loglik = loglikBesideNextReestimation(s);
        reestimated = true;
      } else {
        loglik = wordLoglik(s);
      }
      s.call.loglikTrace[s.iteration] = loglik;
      printBurninProgress(s, s.iteration, loglik);
    } else if (s.iteration % s.call.LAG == 0) {
      storeSample(s);
    }
  }
}

// classTopicEnd, blockDenominator and classNumerator are left for the host
// to reclaim when the call ends.
void releaseScratch(SamplerState& s) {
  releaseBurninScratch(s);
  releaseBlock(s.jointAlpha);
  releaseBlock(s.prevAlpha);
  releaseBlock(s.psiPrevAlpha);
}

}  // namespace

RunReport runVelmora(VelmoraCall& call, const SamplerOptions& options,
                     const SampleBlockSource& sampleBlocks) {
  SamplerState s{};
  s.alphaRule = options.alphaRule;
  s.alphaStep = options.alphaStep;
  s.reestimateAlpha = options.reestimateAlpha;
  s.reestimateBeta = options.reestimateBeta;
  s.guardAlphaStep = options.guardAlphaStep;
  s.kernel = options.kernel;
  s.sampleLayout = options.sampleLayout;
  s.sampleBlocks = sampleBlocks;
  s.burninParts = options.burninThreads;
  s.documentRows = options.documentRows;
  s.call = call;

  setUpSampler(s);
  // The caller keeps N + NS*LAG in the int range; the product alone need
  // not be (a negative LAG), so it is formed in 64 bits.
  s.totalIterations = static_cast<int>(call.N + static_cast<long long>(call.NS) * call.LAG);
  s.beta = call.beta;
  if (s.totalIterations > 0) runIterations(s);
  releaseScratch(s);
  call.betaOut = s.beta;
  RunReport report;
  report.alphaEntriesKept = s.alphaEntriesKept;
  report.firstKeptIteration = s.firstKeptIteration;
  return report;
}

void Velmora(double** classAlpha, double beta, int NW, const int* classTopics,
             int ND, int NC, int N, int NS, int LAG, int ntokens,
             const int* tokenWord, const int* tokenDoc, int* tokenTopic,
             const int* docClass, int* wordTopicCount, int* docTopicCount,
             int* topicCount, int* tokenOrder, double** wordTopicSamples,
             double** docTopicSamples, double* loglikTrace,
             double* topicWeight, double* betaOut) {
  VelmoraCall call{classAlpha,     beta,          NW,           classTopics,      ND,
                   NC,             N,             NS,           LAG,              ntokens,
                   tokenWord,      tokenDoc,      tokenTopic,   docClass,         wordTopicCount,
                   docTopicCount,  topicCount,    tokenOrder,   wordTopicSamples, docTopicSamples,
                   loglikTrace,    topicWeight,   0.0};
  runVelmora(call, SamplerOptions{});
  *betaOut = call.betaOut;
}

}  // namespace velmora
