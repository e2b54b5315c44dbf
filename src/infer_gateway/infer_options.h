// The optional OPTIONS struct of VelmoraInfer; every field may be left
// out:
//   burnin          sweeps of each fold-in chain before the kept ones (20)
//   samples         fold-in sweeps kept, 1 or more (20)
//   particles       particles of the left-to-right estimator, 1 or more (20)
//   resampleWindow  earlier tokens whose topics each particle of the
//                   estimator redraws at each position, at most (10); 0
//                   redraws none
//   seed            the seed, 0 or more (1)
//   threads         1 to 64, or 0 (the default) for one a processor; the
//                   results do not depend on it
//   classDocuments  NC training document counts, the prior of class
//                   prediction (for a fit: accumarray(DC, 1)'); without it
//                   the prior is uniform
#pragma once

#include "inference/document_analysis.h"
#include "mex.h"

namespace velmora {
namespace infer_gateway {

// What is wrong with OPTIONS, into text (plain storage), or false.
bool findOptionsProblem(const mxArray* options, int NC, char* text, std::size_t size);

// The options of a checked call (options may be null).
inference::AnalysisOptions readInferOptions(const mxArray* options);

// The training documents of each class, or an empty vector.
std::vector<long long> readClassDocuments(const mxArray* options);

}  // namespace infer_gateway
}  // namespace velmora
