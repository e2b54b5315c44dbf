// The entries that api/velmora.h declares, defined over the run: api holds
// the call's types and the entries' declarations, and includes nothing of
// the run or its engines.
#include "sampler/api/velmora.h"

#include <type_traits>

#include "sampler/run/run_iterations.h"
#include "sampler/run/run_state_sections.h"
#include "sampler/run/sampler_state.h"
#include "sampler/run/setup.h"
#include "sampler/sparse/sparse_run.h"

namespace velmora {

int sweepThreadsOf(const SamplerOptions& options, long long ntokens) {
  return options.sampler == Sampler::kSparse ? sparseSweepThreads(options, ntokens) : 1;
}

RunReport runVelmora(VelmoraCall& call, const SamplerOptions& options,
                     const SampleBlockSource& sampleBlocks, const RunHooks& hooks) {
  SamplerState s{};
  s.call = call;
  s.options = options;
  s.sampleBlocks = sampleBlocks;
  s.hooks = hooks;
  const RunCheckpoint* resumeFrom = hooks.checkpoints.resumeFrom;
  if (hooks.checkpoints.enabled || resumeFrom != nullptr)
    s.fingerprint = fingerprintRun(call, options);

  setUpSampler(s);
  // The caller keeps N + NS*LAG in the int range; the product alone need
  // not be (a negative LAG), so it is formed in 64 bits.
  s.loop.totalIterations = static_cast<int>(call.N + static_cast<long long>(call.NS) * call.LAG);
  s.loop.beta = call.beta;
  if (resumeFrom != nullptr) restoreRunState(s, *resumeFrom);
  runIterations(s);
  call.betaOut = s.loop.beta;
  RunReport report;
  report.alphaEntriesKept = s.guard.alphaEntriesKept;
  report.firstKeptIteration = s.guard.firstKeptIteration;
  report.iterationsDone = s.loop.iterationsDone;
  report.stopped = s.loop.stopped;
  report.interrupted = s.loop.interrupted;
  return report;
}

namespace {

// An argument of the positional entry as the record holds it: the argument
// itself, but for the result, which the run writes (its pointer is where
// the entry hands it back).
template <typename Field, typename Parameter>
Field fieldOf(Parameter argument) {
  if constexpr (std::is_same_v<Field, Parameter>) {
    return argument;
  } else {
    static_cast<void>(argument);
    return Field{};
  }
}

}  // namespace

#define VELMORA_CALL_PACK(parameterType, fieldType, name) call.name = fieldOf<fieldType>(name);

void Velmora(VELMORA_CALL_ARGUMENTS(VELMORA_CALL_PARAMETER, VELMORA_CALL_COMMA)) {
  VelmoraCall call{};
  VELMORA_CALL_ARGUMENTS(VELMORA_CALL_PACK, VELMORA_CALL_NO_SEPARATOR)
  runVelmora(call, SamplerOptions{});
  *betaOut = call.betaOut;
}

#undef VELMORA_CALL_PACK

}  // namespace velmora
