// A fitted model from what velmora::fit takes and returns: the samples of
// PHI (put in row-major order if the fit gave them column-major), the final
// alpha and beta, the blocks, and the training documents of each class.
#pragma once

#include "inference/fitted_model.h"
#include "sampler/api/fit.h"

namespace velmora::inference {

FittedModel modelFromFit(const Corpus& corpus, const FitConfig& config, const FitResults& results);

}  // namespace velmora::inference
