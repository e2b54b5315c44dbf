// A checkpoint is taken up only when it is of this very call and every
// section the state needs is there, of its size, with values the run can
// hold: a checkpoint that passes cannot make the run read out of bounds.
#include <cstdint>
#include <sstream>

#include "numeric/mersenne_twister.h"
#include "sampler/api/velmora.h"
#include "sampler/checkpoint/run_checkpoint.h"
#include "sampler/checkpoint/section_check.h"
#include "sampler/common/run_fingerprint.h"
#include "sampler/common/state_shape.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/run/state_domain_checks.h"
#include "sampler/sparse/sparse_run_state_checks.h"

namespace velmora {
namespace {

std::size_t sizeOf(long long rows, long long columns) {
  return static_cast<std::size_t>(rows * columns);
}

std::string checkIdentity(const VelmoraCall& call, const SamplerOptions& options,
                          const RunCheckpoint& in) {
  const CheckpointSection* layout = in.find(section::kLayout);
  if (layout == nullptr || !in.holds<std::uint32_t>(section::kLayout, 1))
    return "it holds no run state (section run.layout is missing)";
  const std::uint32_t version = in.value<std::uint32_t>(section::kLayout);
  if (version > kCheckpointLayoutVersion) {
    std::ostringstream text;
    text << "it was written by a later version of velmora (state layout " << version
         << "; this one reads up to " << kCheckpointLayoutVersion << ")";
    return text.str();
  }
  SectionCheck check{in, ""};
  check.need<std::uint64_t>(section::kCorpus, 1);
  check.need<std::uint64_t>(section::kConfiguration, 1);
  if (!check.wrong.empty()) return check.wrong;
  const RunFingerprint fingerprint = fingerprintRun(call, options);
  if (in.value<std::uint64_t>(section::kCorpus) != fingerprint.corpus)
    return "it is of another corpus (its tokens, documents or classes differ)";
  const std::string otherSampler = findSamplerMismatch(options, in);
  if (!otherSampler.empty()) return otherSampler;
  if (in.value<std::uint64_t>(section::kConfiguration) != fingerprint.configuration)
    return "it is of another configuration (topics, priors, schedule, alpha rule or step, "
           "or seed differ)";
  return "";
}

std::string checkSizes(const VelmoraCall& call, const SamplerOptions& options,
                       const SampleBlockSource& sampleBlocks, const RunHooks& hooks,
                       const RunCheckpoint& in, const StateShape& shape, int done) {
  SectionCheck check{in, ""};
  check.need<std::int32_t>(section::kSamplesTaken, 1);
  check.need<double>(section::kBeta, 1);
  check.need<double>(section::kNWbeta, 1);
  check.need<double>(section::kSweptBeta, 1);
  check.need<std::int32_t>(section::kNextReestimated, 1);
  check.need<std::int32_t>(section::kGuard, 3);
  check.need<GeneratorState>(section::kGenerator, 1);
  check.need<std::int32_t>(section::kTokenTopic, static_cast<std::size_t>(call.ntokens));
  check.need<double>(section::kClassAlpha, sizeOf(call.NC, shape.NT));
  check.need<double>(section::kLoglikTrace, static_cast<std::size_t>(call.N));
  if (hooks.traces.beta != nullptr)
    check.need<double>(section::kBetaTrace, static_cast<std::size_t>(call.N));
  if (hooks.traces.alphaTotal != nullptr)
    check.need<double>(section::kAlphaTotalTrace, sizeOf(call.N, call.NC));
  const std::size_t NT = static_cast<std::size_t>(shape.NT);
  if (shape.joint) {
    check.need<double>(section::kJointAlpha, NT);
    check.need<double>(section::kJointPrevAlpha, NT);
    check.need<double>(section::kJointPsiPrevAlpha, NT);
    check.need<double>(section::kBlockDenominator, static_cast<std::size_t>(call.NC));
  }
  if (shape.snapshot) {
    check.need<double>(section::kDocTopicAlpha, sizeOf(call.ND, shape.NT));
    check.need<double>(section::kPsiDocTopicAlpha, sizeOf(call.ND, shape.NT));
    if (in.find(section::kStoredTopics) != nullptr)
      check.need<std::uint64_t>(section::kStoredTopics,
                                sizeOf(call.ND, storedTopicWords(shape.NT)));
  }
  if (shape.perClass) {
    check.need<double>(section::kClassNumerator, NT);
    check.need<double>(section::kPerClassPrevAlpha, NT);
  }
  if (sampleBlocks.prepare == nullptr)
    for (int k = 0; k < samplesStoredBefore(call, done); ++k) {
      check.need<double>(section::wordSample(k), sizeOf(call.NW, shape.NT));
      check.need<double>(section::docSample(k), sizeOf(call.ND, shape.NT));
    }
  (void)options;
  return check.wrong;
}

std::string checkValues(const VelmoraCall& call, const RunCheckpoint& in,
                        const StateShape& shape, int done) {
  if (in.value<std::int32_t>(section::kSamplesTaken) != samplesStoredBefore(call, done))
    return "its number of samples taken does not match its iteration";
  if (in.value<std::int32_t>(section::kNextReestimated) != 0 &&
      !(in.value<std::int32_t>(section::kNextReestimated) == 1 && done < call.N))
    return "its re-estimation flag is out of range";
  if (!isValidGeneratorState(in.value<GeneratorState>(section::kGenerator)))
    return "its generator state is out of range";
  if (shape.snapshot && in.find(section::kStoredTopics) != nullptr) {
    // No topic at or above NT in the last word of a document's mask.
    const int words = storedTopicWords(shape.NT);
    const int spare = words * kStoredTopicBits - shape.NT;
    const std::uint64_t outside = spare == 0 ? 0 : ~std::uint64_t{0} << (kStoredTopicBits - spare);
    std::vector<std::uint64_t> masks(sizeOf(call.ND, words));
    in.get(section::kStoredTopics, masks.data(), masks.size());
    for (int d = 0; d < call.ND; ++d)
      if ((masks[sizeOf(d, words) + words - 1] & outside) != 0)
        return "its written-entry masks name topics beyond NT";
  }
  std::vector<std::int32_t> topics(static_cast<std::size_t>(call.ntokens));
  in.get(section::kTokenTopic, topics.data(), topics.size());
  for (std::size_t j = 0; j < topics.size(); ++j)
    if (topics[j] < 0 || topics[j] >= shape.NT) {
      std::ostringstream text;
      text << "token " << j << " has topic " << topics[j] << ", outside 0.." << shape.NT - 1;
      return text.str();
    }
  return "";
}

}  // namespace

std::string findResumeError(const VelmoraCall& call, const SamplerOptions& options,
                            const SampleBlockSource& sampleBlocks, const RunHooks& hooks) {
  const RunCheckpoint& in = *hooks.checkpoints.resumeFrom;
  std::string error = checkIdentity(call, options, in);
  if (!error.empty()) return error;
  if (!in.holds<std::int32_t>(section::kIterationsDone, 1))
    return "section run.iterationsDone is missing";
  const int done = in.value<std::int32_t>(section::kIterationsDone);
  const StateShape shape = stateShape(call, options, done);
  if (done < 1 || done > shape.totalIterations) {
    std::ostringstream text;
    text << "its iteration " << done << " is outside 1.." << shape.totalIterations;
    return text.str();
  }
  error = checkSizes(call, options, sampleBlocks, hooks, in, shape, done);
  if (error.empty()) error = checkValues(call, in, shape, done);
  if (error.empty()) error = findStateDomainError(call, options, in, shape, done);
  if (error.empty()) error = findSparseStateError(call, options, in, done, shape.totalIterations);
  return error;
}

}  // namespace velmora
