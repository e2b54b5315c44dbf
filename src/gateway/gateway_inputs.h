// The input step: the thirteen inputs of a checked call turned into the
// sampler's 23 arguments. MATLAB's 1-based numbers (doubles, or singles
// and integers taken as the doubles they equal: index_arrays.h) become
// 0-based ints (truncated toward zero, then 1 subtracted); every array the
// sampler fills comes zero-filled from the host's allocator, which
// reclaims it when the call returns.
#pragma once

#include "mex.h"

namespace velmora {
namespace gateway {

// The sampler's arguments in its parameter order, plus the sizes and the
// SEED that the banner and the results need.
struct SamplerArguments {
  double** classAlpha;  // NC vectors of NT
  double beta;
  int NW;
  int* classTopics;  // NC
  int ND;
  int NC;
  int N;
  int NS;
  int LAG;
  int ntokens;
  int* tokenWord;             // ntokens
  int* tokenDoc;              // ntokens
  int* tokenTopic;            // ntokens
  int* docClass;              // ND
  int* wordTopicCount;        // NW*NT
  int* docTopicCount;         // ND*NT
  int* topicCount;            // NT
  int* tokenOrder;            // ntokens
  double** wordTopicSamples;  // NS blocks of NW*NT, column-major
  double** docTopicSamples;   // NS blocks of ND*NT, column-major
  double* loglikTrace;        // N
  double* topicWeight;        // NT
  double betaOut;             // written by the sampler

  int NT;
  int SEED;  // as truncated, before it becomes the generator's seed
};

// Reads the sizes, the class topics, the class alpha vectors and the run
// parameters. The host must be installed and the call checked.
SamplerArguments readInputs(const mxArray* const prhs[]);

// Obtains the rest of the working storage (the samples aside: see the
// output step) and converts the tokens and the document classes.
void prepareWorkingStorage(const mxArray* const prhs[],
                           SamplerArguments& arguments);

}  // namespace gateway
}  // namespace velmora
