// The checks every call passes before anything is read further, printed or
// allocated. First the two checks on WS and DS, with their fixed messages;
// then every condition that would take the sampler outside its domain,
// reported under the identifier "Velmora:badInput" with a message that
// names the argument, the element where there is one, and what is wrong.
#pragma once

#include "mex.h"

namespace velmora {
namespace gateway {

// Returns only for a call that lies in the sampler's domain; any other call
// ends here through mexErrMsgTxt or mexErrMsgIdAndTxt.
void checkCall(int nlhs, int nrhs, const mxArray* const prhs[]);

}  // namespace gateway
}  // namespace velmora
