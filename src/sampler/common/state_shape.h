// Which sections the state of a call holds after a number of iterations:
// what a capture writes and a resume requires.
#pragma once

#include <string>

#include "sampler/api/velmora.h"

namespace velmora {

namespace section {
inline const char* const kLayout = "run.layout";
inline const char* const kCorpus = "run.fingerprint.corpus";
inline const char* const kConfiguration = "run.fingerprint.configuration";
inline const char* const kIterationsDone = "run.iterationsDone";
inline const char* const kSamplesTaken = "run.samplesTaken";
inline const char* const kBeta = "run.beta";
inline const char* const kNWbeta = "run.NWbeta";
inline const char* const kSweptBeta = "run.sweptBeta";
inline const char* const kNextReestimated = "run.nextReestimated";
inline const char* const kGuard = "run.guard";  // entries kept, first iteration, step's iteration
inline const char* const kGenerator = "run.generator";
inline const char* const kTokenTopic = "run.tokenTopic";
inline const char* const kClassAlpha = "run.classAlpha";
inline const char* const kLoglikTrace = "run.loglikTrace";
inline const char* const kBetaTrace = "run.trace.beta";
inline const char* const kAlphaTotalTrace = "run.trace.alphaTotal";
inline const char* const kJointAlpha = "joint.jointAlpha";
inline const char* const kJointPrevAlpha = "joint.prevAlpha";
inline const char* const kJointPsiPrevAlpha = "joint.psiPrevAlpha";
inline const char* const kBlockDenominator = "joint.blockDenominator";
inline const char* const kDocTopicAlpha = "joint.docTopicAlpha";
inline const char* const kPsiDocTopicAlpha = "joint.psiDocTopicAlpha";
inline const char* const kClassNumerator = "perClass.classNumerator";
inline const char* const kPerClassPrevAlpha = "perClass.prevAlpha";
inline const char* const kStoredTopics = "fast.storedTopics";
// The sparse sampler's: its partitions (which only its checkpoints hold),
// each shard's stream (four words each), and each word's and each
// document's non-zero topics in its list's order, word by word and
// document by document (their counts follow from the topics).
inline const char* const kSparsePartitions = "sparse.partitions";
inline const char* const kSparseStreams = "sparse.streams";
inline const char* const kSparseWordOrder = "sparse.wordOrder";
inline const char* const kSparseDocOrder = "sparse.docOrder";
std::string wordSample(int k);
std::string docSample(int k);
}  // namespace section

struct StateShape {
  int NT = 0;
  int totalIterations = 0;
  bool burninScratch = false;  // the burn-in's scratch is still held
  bool joint = false;          // the joint rule's vectors
  bool snapshot = false;       // the defined step's snapshot
  bool perClass = false;       // the per-class rule's vectors
};

StateShape stateShape(const VelmoraCall& call, const SamplerOptions& options, int iterationsDone);

// The samples stored before iteration k: one at each multiple of LAG from N on.
int samplesStoredBefore(const VelmoraCall& call, int iterationsDone);

}  // namespace velmora
