// Where each input and result of the call
// [PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = Velmora(WS, DS, DC, TC, NW, ND,
// NC, ALPHA, BETA, N, NS, LAG, SEED[, OPTIONS]) sits in prhs and plhs:
// prhs[in::kWS], plhs[out::kPHI].
#pragma once

namespace velmora {
namespace gateway {

namespace in {
inline constexpr int kWS = 0;
inline constexpr int kDS = 1;
inline constexpr int kDC = 2;
inline constexpr int kTC = 3;
inline constexpr int kNW = 4;
inline constexpr int kND = 5;
inline constexpr int kNC = 6;
inline constexpr int kALPHA = 7;
inline constexpr int kBETA = 8;
inline constexpr int kN = 9;
inline constexpr int kNS = 10;
inline constexpr int kLAG = 11;
inline constexpr int kSEED = 12;
inline constexpr int kCount = 13;  // the inputs every call has
inline constexpr int kOPTIONS = 13;  // read only when it is a struct
}  // namespace in

namespace out {
inline constexpr int kPHI = 0;
inline constexpr int kTHETA = 1;
inline constexpr int kLOGLIK = 2;
inline constexpr int kALPHAOUT = 3;
inline constexpr int kBETAOUT = 4;
inline constexpr int kCount = 5;
}  // namespace out

}  // namespace gateway
}  // namespace velmora
