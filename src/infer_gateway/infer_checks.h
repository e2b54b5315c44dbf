// The checks every call of VelmoraInfer passes before anything is read
// further or allocated, reported under the identifier
// "VelmoraInfer:badInput" with a message that names the argument, the
// element where there is one, and what is wrong: the counts of inputs and
// results; PHI a cell of real NW-by-NT matrices of positive entries whose
// columns sum to 1; TC whole numbers summing to NT; ALPHAOUT one vector of
// NT finite, non-negative entries per class of TC; BETAOUT a positive
// number; WS and DS token vectors of the same length with WS in 1..NW and
// DS in 1..numel(DC); DC classes 0 (unknown: predict it) to NC; OPTIONS a
// scalar struct of known fields (infer_options.h).
#pragma once

#include "mex.h"

namespace velmora {
namespace infer_gateway {

// Returns only for a call whose arguments have these forms; any other
// call ends here through mexErrMsgIdAndTxt.
void checkInferCall(int nlhs, int nrhs, const mxArray* const prhs[]);

// The sizes a checked call has.
struct InferSizes {
  int NW, NT, NC, NS, ND, ntokens;
};
InferSizes inferSizesOf(const mxArray* const prhs[]);

// PHI's sample s (0-based): the cell's element, or PHI itself when it is
// a matrix (one sample).
const mxArray* phiSample(const mxArray* PHI, int s);

}  // namespace infer_gateway
}  // namespace velmora
