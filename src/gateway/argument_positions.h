// Where each input and result of the call
// [PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = Velmora(WS, DS, DC, TC, NW, ND,
// NC, ALPHA, BETA, N, NS, LAG, SEED[, OPTIONS]) sits in prhs and plhs.
#pragma once

namespace velmora {
namespace gateway {

enum InputPosition {
  IN_WS = 0,
  IN_DS,
  IN_DC,
  IN_TC,
  IN_NW,
  IN_ND,
  IN_NC,
  IN_ALPHA,
  IN_BETA,
  IN_N,
  IN_NS,
  IN_LAG,
  IN_SEED,
  INPUT_COUNT,  // the inputs every call has
  IN_OPTIONS = INPUT_COUNT,
  MAX_INPUT_COUNT,
};

enum OutputPosition {
  OUT_PHI = 0,
  OUT_THETA,
  OUT_LOGLIK,
  OUT_ALPHAOUT,
  OUT_BETAOUT,
  OUTPUT_COUNT,
};

}  // namespace gateway
}  // namespace velmora
