// The C++ interface over the sampler: a corpus and a configuration in, the
// call's five results out. It checks the whole domain first, then seeds,
// prints the argument banner and runs the sampler exactly as the MEX
// function does, so the two give the same bits.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"
#include "sampler/api/sparse_sample_sums.h"
#include "sampler/api/velmora.h"

namespace velmora {

// Every index is 0-based.
struct Corpus {
  int NW = 0;                 // words are 0..NW-1
  int ND = 0;                 // documents are 0..ND-1
  std::vector<int> tokenWord;  // word of each token
  std::vector<int> tokenDoc;   // document of each token
  std::vector<int> docClass;   // class of each document, 0..NC-1
};

// What a fit keeps of its samples: every one, or only their mean, held as
// the one sample of FitResults: each entry the NS samples summed in sample
// order and divided by NS (the samples a schedule never stores count as
// zeros). The mean takes two samples' memory however many are taken.
enum class SampleKeeping { kEvery, kMean };

// The priors a call takes: those of the sound range (domain.h), or, as
// the MEX function's defined call does, any beta > 0 and alpha entry >= 0.
enum class PriorRange { kSound, kDefined };

struct FitConfig {
  std::vector<int> classTopics;                 // NC entries; NT is their sum
  std::vector<std::vector<double>> classAlpha;  // NC vectors of NT
  double beta = 0.1;
  PriorRange priorRange = PriorRange::kSound;
  int N = 0;      // burn-in iterations
  int NS = 0;     // samples
  int LAG = 1;    // iterations between samples
  int SEED = 0;   // the generator is seeded with 2*SEED + 1
  // How the run goes: the alpha rule and step (the MATLAB function's step
  // by default; kMinka is the sound one), the kernel, the layout of the
  // samples in FitResults, the burn-in's threads and the fast sweep's
  // document rows (neither of which changes the bits).
  SamplerOptions options;
  // What FitResults keeps of the samples (see SampleKeeping). Under the
  // sparse sampler the mean is summed from the samples' non-zero counts,
  // in memory proportional to them, with the same bits.
  SampleKeeping sampleKeeping = SampleKeeping::kEvery;
  // Whether FitResults holds the dense counts wordTopicCount and
  // docTopicCount. The sparse sampler keeps none while it runs: they are
  // tallied from the final topics where asked, else left empty.
  bool denseCounts = true;
  // Whether the sparse sampler's mean (SampleKeeping::kMean) is made dense
  // into FitResults' samples. Where false, FitResults keeps it as the sums
  // of the samples (meanSums), from which it is read a part at a time
  // (sparse_mean_reader.h), and its two lists of samples are empty.
  bool denseMean = true;
  // Whether FitResults holds tokenOrder, the visiting order of the exact
  // sampler's sweeps; the sparse sampler, whose sweeps visit the tokens in
  // an order of their own, may leave it empty (same bits either way).
  bool tokenOrder = true;
  // Called after every iteration; it may stop the run (velmora.h).
  RunObserver observer;
  // Whether the observer may take checkpoints (captureCheckpoint, which
  // then holds what FitResults keeps of the samples so far), and a
  // checkpoint of this very corpus and configuration to continue from.
  bool checkpoints = false;
  const RunCheckpoint* resumeFrom = nullptr;
};

// The call's results, matrices flat (row-major unless the configuration
// asks for column-major samples), plus the final state. Spread over
// processes (SamplerOptions::exchange), a process other than the one that
// takes the whole state holds no sample (the two lists are empty), and of
// the final state only the topic totals (its tokens' topics are not the
// run's); no process of such a run keeps the visiting order (tokenOrder is
// empty), which only the exact sampler follows.
struct FitResults {
  int NT = 0;
  std::vector<std::vector<double>> wordTopicSamples;  // PHI: NS (or 1) of NW*NT
  std::vector<std::vector<double>> docTopicSamples;   // THETA: NS (or 1) of ND*NT
  std::vector<double> loglikTrace;                    // LOGLIK: N
  std::vector<std::vector<double>> classAlpha;        // ALPHAOUT: NC of NT
  double beta = 0.0;                                  // BETAOUT
  RunReport report;  // what the alpha step's guard did, whether it was stopped
  // The priors each burn-in iteration's sweep used: beta (N), and the total
  // of each class's alpha vector (N rows of NC).
  std::vector<double> betaTrace;
  std::vector<double> alphaTotalTrace;

  std::vector<int> tokenTopic;
  std::vector<int> tokenOrder;  // empty where the config's tokenOrder is false and
                                // the sampler sparse
  std::vector<int> wordTopicCount;  // empty where the config's denseCounts is false
  std::vector<int> docTopicCount;   // and the sampler sparse
  std::vector<int> topicCount;

  // The mean as the sums of the samples, where the configuration asks for
  // it (FitConfig::denseMean false) and the sampler is sparse: over
  // meanSamples samples (NS) where sparseMean holds.
  bool sparseMean = false;
  int meanSamples = 0;
  SparseSampleSums meanSums;
};

class InputError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// A checkpoint that cannot continue the call (findResumeError, or what it
// holds of the samples), thrown before anything is printed or allocated.
class ResumeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What is wrong with a call, in words, or an empty string when the call
// lies in the sampler's domain.
std::string findInputError(const Corpus& corpus, const FitConfig& config);

// Runs one call on the given host; throws InputError for a call outside
// the domain and ResumeError for a checkpoint that cannot continue it,
// before anything is printed, drawn or allocated.
FitResults fit(const Corpus& corpus, const FitConfig& config, const Host& host);

}  // namespace velmora
