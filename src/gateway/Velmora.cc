// The MEX function Velmora:
//   [PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] =
//       Velmora(WS, DS, DC, TC, NW, ND, NC, ALPHA, BETA, N, NS, LAG, SEED)
// It checks the call, runs the sampler once and hands back the results.
// An optional 14th input, OPTIONS, a struct, may choose the minka alpha
// step (options_argument.h).
// Built with VELMORA_PER_CLASS_ALPHA it is the 32-bit Linux deliverable's
// behaviour: each class vector re-estimated on its own and the one-line
// progress report.
#include "gateway/gateway_inputs.h"
#include "gateway/gateway_outputs.h"
#include "gateway/input_checks.h"
#include "gateway/mex_host.h"
#include "gateway/options_argument.h"
#include "host/host.h"
#include "mex.h"
#include "numeric/mersenne_twister.h"
#include "sampler/api/argument_banner.h"
#include "sampler/api/velmora.h"

namespace {

// The fast kernels, samples written in MATLAB's column-major order into
// matrices made as each sample is stored.
velmora::SamplerOptions samplerOptions(const velmora::gateway::GatewayOptions& chosen,
                                       velmora::gateway::SampleResults& samples) {
  velmora::SamplerOptions options;
  options.alphaStep = chosen.alphaStep;
  options.sampleBlocks = velmora::gateway::sampleBlockSource(samples);
#if defined(VELMORA_PER_CLASS_ALPHA)
  options.alphaRule = velmora::AlphaRule::kPerClass;
#endif
  options.sampleLayout = velmora::SampleLayout::kColumnMajor;
  return options;
}

// Once a run, after it: the defined step's guard kept entries of alpha.
void warnOfAlphaGuard(const velmora::RunReport& report) {
  if (report.alphaEntriesKept == 0) return;
  mexWarnMsgIdAndTxt("Velmora:alphaStep",
                     "the alpha step would have made %d entries of alpha negative, zero or "
                     "not finite (first at burn-in iteration %d); each kept its previous "
                     "value. OPTIONS = struct('alphaStep', 'minka') gives a step that "
                     "does not diverge.",
                     report.alphaEntriesKept, report.firstKeptIteration);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  using namespace velmora;
  using namespace velmora::gateway;

  // Check: nothing is read further, printed or allocated before this passes.
  checkCall(nlhs, nrhs, prhs);

  // Do the job: one run of the sampler on the converted inputs.
  ScopedHost scopedHost(mexHost());
  SamplerArguments a = readInputs(prhs);
  const GatewayOptions chosen = readOptions(nrhs, prhs);
  seedMT(generatorSeedFor(a.SEED));
  prepareWorkingStorage(prhs, a);
  SampleResults samples = prepareSampleResults(nlhs, a);
  printArgumentBanner(a.NW, a.ND, a.NT, a.NC, a.classTopics, a.N, a.NS, a.LAG,
                      a.SEED, a.ntokens);
  const RunReport report = VelmoraWithOptions(samplerOptions(chosen, samples), a.classAlpha, a.beta, a.NW,
                     a.classTopics, a.ND, a.NC, a.N, a.NS, a.LAG, a.ntokens,
                     a.tokenWord, a.tokenDoc, a.tokenTopic, a.docClass,
                     a.wordTopicCount, a.docTopicCount, a.topicCount,
                     a.tokenOrder, a.wordTopicSamples, a.docTopicSamples,
                     a.loglikTrace, a.topicWeight, &a.betaOut);

  warnOfAlphaGuard(report);

  // Return results.
  writeResults(nlhs, plhs, samples, a);
}
