// The defaults of the inference's options, in the one place every front
// end takes them from: velmora infer and evaluate, the MEX function
// VelmoraInfer (its OPTIONS), Python's Model.transform, predict_proba and
// score, and the C++ interface's InferOptions and HeldOutOptions.
// docs/options.md lists them (tests/sampler/options_doc_test.cc).
//
// The fold-in keeps 90 sweeps after 10, the 100 sweeps of MALLET's
// infer-topics: averaging more kept sweeps is what lowers the held-out
// perplexity of document completion (on Debian's package descriptions,
// K = 50, 1,000 iterations, three seeds: 165.6 with 20 kept after 20,
// 162.9 with 45 after 5, 161.0 with 90 after 10, 159.5 with 190 after 10;
// the figures and their commands are in docs/fit_quality.md), at a cost
// linear in the sweeps.
#pragma once

namespace velmora::inference {

inline constexpr int kDefaultFoldInBurnIn = 10;
inline constexpr int kDefaultFoldInSamples = 90;
// The left-to-right estimator's particles R and resampled positions W
// (held_out.h says why).
inline constexpr int kDefaultParticles = 20;
inline constexpr int kDefaultResampledPositions = 10;

// One inference option as each front end spells it, and its default.
struct InferenceOptionDefault {
  const char* toolFlag;    // velmora infer's and evaluate's
  const char* structField; // VelmoraInfer's OPTIONS field
  const char* keyword;     // Python's keyword argument
  int value;
  const char* help;  // one line
};

inline constexpr InferenceOptionDefault kInferenceOptionDefaults[] = {
    {"--burnin", "burnin", "burnin", kDefaultFoldInBurnIn,
     "Fold-in sweeps of each chain before the kept ones"},
    {"--samples", "samples", "samples", kDefaultFoldInSamples,
     "Fold-in sweeps kept, whose topic proportions are averaged"},
    {"--particles", "particles", "particles", kDefaultParticles,
     "Particles of the left-to-right estimator (log-likelihood, classes)"},
    {"--resample-window", "resampleWindow", "rejuvenated", kDefaultResampledPositions,
     "Earlier positions each particle redraws at each token, at most"},
};

}  // namespace velmora::inference
