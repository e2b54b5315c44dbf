#include "sampler/run/sampler_steps.h"

#include <cfloat>

#include "host/host_blocks.h"
#include "sampler/fast/fast_scratch.h"
#include "sampler/fast/fast_steps.h"
#include "sampler/fast/topic_weights.h"
#include "sampler/minka/minka_step.h"
#include "sampler/reference/reference_steps.h"
#include "sampler/run/sampler_state.h"
#include "sampler/sparse/sparse_run.h"

namespace velmora {
namespace {

// Where doubles are evaluated in wider registers (x87) the bits depend on
// where the compiler rounds, and a value kept in memory need not match one
// straight from psi or lgamma; there the reference forms are the only ones.
constexpr bool kWiderEvaluation = FLT_EVAL_METHOD != 0;

void noScratch(SamplerState&) {}

void setUpFastScratch(SamplerState& s) {
  setUpFastSweepScratch(s);
  setUpFastBurninScratch(s);
}
void releaseFastBurninScratch(SamplerState& s) { releaseGroup(*s.fastBurnin); }
void releaseFastSweepScratch(SamplerState& s) { releaseGroup(*s.fastSweep); }

void keepAlpha(SamplerState&) {}
double keepBeta(const SamplerState& s) { return s.loop.beta; }

// Each form with the joint rule's defined alpha step as its alpha step;
// resolveSteps puts the run's own rule and step in its place. The fields
// in order: the name and kernel; the scratch's set-up and its releases at
// the burn-in's end and after the last sweep; the sweep, the alpha step,
// the beta step and the log-likelihood; whether the burn-in overlaps them.
const SamplerSteps kReferenceForm = {
    "reference", Kernel::kReference,
    noScratch, noScratch, noScratch,
    sweepReference, updateAlphaReference, updateBetaReference, wordLoglikReference,
    false};
const SamplerSteps kFastAvx2Form = {
    "fast_avx2", Kernel::kFast,
    setUpFastScratch, releaseFastBurninScratch, releaseFastSweepScratch,
    sweepFastAvx2, updateAlphaFast, updateBetaFast, wordLoglikFast,
    true};
const SamplerSteps kFastPortableForm = {
    "fast_portable", Kernel::kFastPortable,
    setUpFastScratch, releaseFastBurninScratch, releaseFastSweepScratch,
    sweepFastPortable, updateAlphaFast, updateBetaFast, wordLoglikFast,
    true};

// The sparse sampler (Sampler::kSparse): not one of the forms of the
// defined run, so not in availableForms(). Its alpha step is the minka
// step over its lists, whichever rule; the run refuses the defined step
// before it starts (findSparseRunError). Its burn-in steps read the lists
// the sweep writes, one after the other.
const SamplerSteps kSparseSampler = {
    "sparse", Kernel::kFast,
    setUpSparseRun, releaseSparseRunBurnin, releaseSparseRunSweep,
    sweepSparse, updateAlphaSparse, updateBetaSparse, wordLoglikSparse,
    false};

const SamplerSteps& formFor(Kernel kernel) {
  if (kWiderEvaluation || kernel == Kernel::kReference) return kReferenceForm;
  if (kernel == Kernel::kFast && avx2FormsRun()) return kFastAvx2Form;
  return kFastPortableForm;
}

SamplerSteps::Step alphaStepFor(const SamplerOptions& options, const SamplerSteps& form) {
  if (!options.reestimateAlpha) return keepAlpha;
  if (options.sampler == Sampler::kSparse) return form.alphaStep;
  const bool joint = options.alphaRule == AlphaRule::kJointBlocks;
  if (options.alphaStep == AlphaStep::kMinka)
    return joint ? updateJointAlphaMinka : updatePerClassAlphaMinka;
  return joint ? form.alphaStep : updateAlphaPerClass;
}

}  // namespace

SamplerSteps resolveSteps(const SamplerOptions& options) {
  SamplerSteps steps =
      options.sampler == Sampler::kSparse ? kSparseSampler : formFor(options.kernel);
  steps.alphaStep = alphaStepFor(options, steps);
  if (!options.reestimateBeta) steps.betaStep = keepBeta;
  return steps;
}

std::vector<const SamplerSteps*> availableForms() {
  std::vector<const SamplerSteps*> forms = {&kReferenceForm};
  if (kWiderEvaluation) return forms;
  if (avx2FormsRun()) forms.push_back(&kFastAvx2Form);
  forms.push_back(&kFastPortableForm);
  return forms;
}

}  // namespace velmora
