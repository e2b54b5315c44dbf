// The MEX function Velmora:
//   [PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] =
//       Velmora(WS, DS, DC, TC, NW, ND, NC, ALPHA, BETA, N, NS, LAG, SEED)
// It checks the call, runs the sampler once and hands back the results.
// An optional 14th input, OPTIONS, a struct, may choose the minka alpha
// step, the sparse sampler, the run's threads and partitions, and a quiet
// call (options_argument.h).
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
#include "sampler/api/domain.h"
#include "sampler/api/velmora.h"

namespace {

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
  const GatewayOptions chosen = readOptions(nrhs, prhs);
  ScopedHost scopedHost(chosen.quiet ? quietMexHost() : mexHost());
  GatewayCall a = readInputs(prhs);
  seedMT(domain::generatorSeedFor(a.SEED));
  prepareWorkingStorage(prhs, a);
  // Each sample's matrices are made as the sample is stored.
  SampleResults samples = prepareSampleResults(nlhs, a);
  printArgumentBanner(a.call.NW, a.call.ND, a.NT, a.call.NC, a.call.classTopics, a.call.N,
                      a.call.NS, a.call.LAG, a.SEED, a.call.ntokens);
  const RunReport report =
      runVelmora(a.call, samplerOptionsOf(chosen), sampleBlockSource(samples));
  if (report.interrupted)
    endInterruptedCall(report.iterationsDone,
                       static_cast<int>(a.call.N + static_cast<long long>(a.call.NS) * a.call.LAG));

  warnOfAlphaGuard(report);

  // Return results.
  writeResults(nlhs, plhs, samples, a);
}
