// A fitted model from what velmora::fit takes and returns: the samples of
// PHI (put in row-major order if the fit gave them column-major), the final
// alpha and beta, the blocks, and the training documents of each class.
// A class without tokens ends the fit with an alpha that is no number; no
// document of it has a token, so the model gives such entries 1. Every
// front end that uses the model of its own fit makes it here.
#pragma once

#include <vector>

#include "inference/fitted_model.h"
#include "sampler/api/fit.h"

namespace velmora::inference {

// The fit of NW words over the blocks classTopics, with each training
// document's class docClass, its samples laid out as layout says.
FittedModel modelFromFit(const FitResults& results, int NW, const std::vector<int>& classTopics,
                         const std::vector<int>& docClass, SampleLayout layout);

FittedModel modelFromFit(const Corpus& corpus, const FitConfig& config, const FitResults& results);

// The number of documents of each of NC classes, the prior of class
// prediction.
std::vector<long long> classDocumentCounts(const std::vector<int>& docClass, int NC);

// The fit's class vectors as the model takes them: an entry that is no
// number (the alpha of a class without tokens) is 1.
std::vector<std::vector<double>> modelAlpha(std::vector<std::vector<double>> classAlpha);

}  // namespace velmora::inference
