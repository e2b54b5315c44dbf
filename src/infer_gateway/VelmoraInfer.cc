// The MEX function VelmoraInfer: a fitted model as Velmora returns it, and
// new documents, in; topics, log-likelihood and class posteriors out.
//   [THETA, LOGLIK, POSTERIOR, PREDICTED] =
//       VelmoraInfer(PHI, ALPHAOUT, BETAOUT, TC, WS, DS, DC[, OPTIONS])
// PHI, ALPHAOUT and BETAOUT are Velmora's results, TC its blocks; WS and DS
// the new tokens' words and documents (1-based), DC each document's class
// (1..NC, or 0: unknown, predict it); OPTIONS (infer_options.h) the fold-in
// and estimator's settings and the training documents of each class.
//   THETA      ND-by-NT: each document's topic proportions, from the fold-in
//              under its class (given, or predicted for DC = 0)
//   LOGLIK     ND-by-1: log p(document | model), under its given class, or
//              log sum_c p(c) p(document | c) for DC = 0
//   POSTERIOR  ND-by-NC: p(class | document), every document
//   PREDICTED  ND-by-1: the class of highest posterior
// Every check comes first (infer_checks.h); errors are
// VelmoraInfer:badInput.
#include <cstdio>
#include <exception>
#include <vector>

#include "inference/document_analysis.h"
#include "inference/inference_error.h"
#include "infer_gateway/infer_checks.h"
#include "infer_gateway/infer_options.h"
#include "infer_gateway/infer_positions.h"
#include "gateway/index_arrays.h"
#include "mex.h"

namespace {

using namespace velmora;
using namespace velmora::infer_gateway;

inference::FittedModel modelOf(const mxArray* const prhs[], const InferSizes& sizes,
                               int nrhs) {
  inference::FittedModel model;
  model.NW = sizes.NW;
  model.NT = sizes.NT;
  const gateway::IndexArray topics(prhs[infer_in::kTC]);
  for (int c = 0; c < sizes.NC; ++c) model.classTopics.push_back(static_cast<int>(topics.at(c)));
  for (int c = 0; c < sizes.NC; ++c) {
    const double* alpha = mxGetPr(mxGetCell(prhs[infer_in::kALPHAOUT], c));
    model.classAlpha.emplace_back(alpha, alpha + sizes.NT);
  }
  model.beta = mxGetScalar(prhs[infer_in::kBETAOUT]);
  for (int s = 0; s < sizes.NS; ++s)
    model.wordTopicSamples.push_back(inference::rowMajorFromColumnMajor(
        mxGetPr(phiSample(prhs[infer_in::kPHI], s)), sizes.NW, sizes.NT));
  if (nrhs > infer_in::kOPTIONS) model.classDocuments = readClassDocuments(prhs[infer_in::kOPTIONS]);
  return model;
}

std::vector<inference::NewDocument> documentsOf(const mxArray* const prhs[],
                                                const InferSizes& sizes) {
  std::vector<inference::NewDocument> documents(static_cast<std::size_t>(sizes.ND));
  const gateway::IndexArray words(prhs[infer_in::kWS]);
  const gateway::IndexArray docs(prhs[infer_in::kDS]);
  const gateway::IndexArray classes(prhs[infer_in::kDC]);
  for (int d = 0; d < sizes.ND; ++d)
    documents[d].label = static_cast<int>(classes.at(d)) - 1;  // 0 becomes kUnknownClass
  for (int i = 0; i < sizes.ntokens; ++i)
    documents[static_cast<std::size_t>(docs.at(i)) - 1].words.push_back(
        static_cast<int>(words.at(i)) - 1);
  return documents;
}

mxArray* columnMajor(const std::vector<double>& rowMajor, int rows, int columns) {
  mxArray* matrix = mxCreateDoubleMatrix(rows, columns, mxREAL);
  double* out = mxGetPr(matrix);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      out[static_cast<std::size_t>(c) * rows + r] =
          rowMajor[static_cast<std::size_t>(r) * columns + c];
  return matrix;
}

void writeResults(int nlhs, mxArray* plhs[], const inference::DocumentAnalysis& analysis,
                  const InferSizes& sizes) {
  plhs[infer_out::kTHETA] = columnMajor(analysis.topics.docTopic, sizes.ND, sizes.NT);
  if (nlhs > infer_out::kLOGLIK) plhs[infer_out::kLOGLIK] = columnMajor(analysis.docLoglik, sizes.ND, 1);
  if (nlhs > infer_out::kPOSTERIOR)
    plhs[infer_out::kPOSTERIOR] = columnMajor(analysis.prediction.posterior, sizes.ND, sizes.NC);
  if (nlhs > infer_out::kPREDICTED) {
    std::vector<double> predicted;
    for (int c : analysis.prediction.predicted) predicted.push_back(c + 1.0);
    plhs[infer_out::kPREDICTED] = columnMajor(predicted, sizes.ND, 1);
  }
}

// The checked call's work; a problem the library finds (a class whose open
// topics all have alpha 0, a prior over no class) comes back as text, so
// that the error exit leaves no vector behind.
bool run(int nlhs, mxArray* plhs[], int nrhs, const mxArray* const prhs[], char* message,
         std::size_t size) {
  try {
    const InferSizes sizes = inferSizesOf(prhs);
    const inference::FittedModel model = modelOf(prhs, sizes, nrhs);
    const inference::AnalysisOptions options =
        readInferOptions(nrhs > infer_in::kOPTIONS ? prhs[infer_in::kOPTIONS] : nullptr);
    const inference::DocumentAnalysis analysis =
        inference::analyseDocuments(model, documentsOf(prhs, sizes), options);
    writeResults(nlhs, plhs, analysis, sizes);
    return true;
  } catch (const inference::InferenceError& error) {
    std::snprintf(message, size, "the model or the documents cannot be taken: %s (indices "
                                 "0-based)", error.what());
  } catch (const std::exception& error) {
    std::snprintf(message, size, "%s", error.what());
  }
  return false;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // Check: nothing is read further or allocated before this passes.
  checkInferCall(nlhs, nrhs, prhs);
  static char message[1024];
  if (!run(nlhs, plhs, nrhs, prhs, message, sizeof message))
    mexErrMsgIdAndTxt("VelmoraInfer:badInput", "%s", message);
}
