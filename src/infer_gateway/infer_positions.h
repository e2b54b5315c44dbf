// Where each input and result of the call
// [THETA, LOGLIK, POSTERIOR, PREDICTED] =
//     VelmoraInfer(PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC[, OPTIONS])
// sits in prhs and plhs: prhs[infer_in::kPHI], plhs[infer_out::kTHETA].
#pragma once

namespace velmora {
namespace infer_gateway {

namespace infer_in {
inline constexpr int kPHI = 0;
inline constexpr int kALPHAOUT = 1;
inline constexpr int kBETAOUT = 2;
inline constexpr int kTC = 3;
inline constexpr int kWS = 4;
inline constexpr int kDS = 5;
inline constexpr int kDC = 6;
inline constexpr int kCount = 7;  // the inputs every call has
inline constexpr int kOPTIONS = 7;
inline constexpr int kMaxCount = 8;
}  // namespace infer_in

namespace infer_out {
inline constexpr int kTHETA = 0;
inline constexpr int kLOGLIK = 1;
inline constexpr int kPOSTERIOR = 2;
inline constexpr int kPREDICTED = 3;
inline constexpr int kCount = 4;
}  // namespace infer_out

}  // namespace infer_gateway
}  // namespace velmora
