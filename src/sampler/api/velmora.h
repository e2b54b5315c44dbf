// The sampler entry: one complete collapsed Gibbs run over topic blocks.
// The caller has seeded the generator, zero-filled the count arrays and
// checked that every input lies in the sampler's domain (domain.h).
#pragma once

#include <string>

#include "sampler/api/domain.h"
#include "sampler/api/partition_exchange.h"
#include "sampler/api/sample_counts.h"
#include "sampler/checkpoint/run_checkpoint.h"

namespace velmora {

struct SamplerState;

// Which sampler a run uses. kExact is the defined run, bit for bit (every
// Kernel gives its bits). kSparse is the sparse sampler: SparseLDA's three
// buckets over the topic blocks, swept in the rounds of P partitions on T
// threads (docs/sparse_samplers.md). It samples the same model from its
// own random streams, so it does not give the defined bits: with P = 1 it
// is exact in distribution, with P > 1 only the topic totals lag within a
// round. Its results depend on the inputs, SEED and P, never on T. It
// re-estimates alpha by the minka step only (or keeps it fixed), and needs
// every class's alpha 0 outside its open topics.
enum class Sampler { kExact, kSparse };

// Which alpha re-estimation, and which progress report, a run uses.
enum class AlphaRule {
  // The working vector re-estimated block by block and written back to the
  // class vectors; the three-line progress report.
  kJointBlocks,
  // Each class vector re-estimated in place from its own pool of
  // documents; the one-line progress report. The 32-bit Linux build's rule.
  kPerClass,
};

// How the burn-in re-estimates alpha, under either rule.
enum class AlphaStep {
  // The MATLAB function's step, bit for bit wherever it keeps alpha
  // positive and finite. An entry that it would make negative, zero or
  // not finite keeps its previous value instead, and the run reports it.
  kDefined,
  // One step of Minka's fixed point for each Dirichlet, over the same pools
  // of documents, from histograms of the non-zero counts: a zero count adds
  // nothing and nothing is cached between iterations.
  kMinka,
};

// Which implementation of the steps a run uses. Every one gives the same
// bits; the reference is the plain transcription the fast ones are tested
// and measured against. kFast takes the AVX2 forms of its per-visit pieces
// where the processor has them; kFastPortable never does, as on other
// processors (for tests and benchmarks). Where doubles are evaluated wider
// than their type (x87) every kernel is the reference.
enum class Kernel { kReference, kFast, kFastPortable };

// Where a sample goes: the caller's row-major blocks (word w, topic t at
// w*NT + t), or column-major matrices (at t*NW + w, the order of a MATLAB
// matrix), so that a host can hand the samples over without a copy.
enum class SampleLayout { kRowMajor, kColumnMajor };

// Where the blocks of a sample come from. By default the caller's sample
// arrays point at every block before the run, and the run clears them. A
// host may instead make each sample's two blocks only when the run is
// about to store that sample, so that none is held through the burn-in:
// before storing sample k the run calls prepare(context, k), which must
// point wordTopicSamples[k] and docTopicSamples[k] at blocks of NW*NT and
// ND*NT doubles; the run then writes every entry of both. The blocks of
// samples the run never stores are the host's to make, all zeros.
//
// Under the sparse sampler a host may take each sample as its counts
// instead (sample_counts.h), so that no dense block is made: the run then
// calls storeCounts(context, k, counts) where it would store sample k, and
// neither calls prepare nor writes a block.
struct SampleBlockSource {
  void* context = nullptr;
  void (*prepare)(void* context, int sample) = nullptr;
  void (*storeCounts)(void* context, int sample, const SampleCounts& counts) = nullptr;
};

// How the fast sweep keeps each document's counts. Open rows hold a
// document's counts of its open topics alone (the shared block and its
// class's block); the sweep takes them where every class's alpha is 0
// outside its blocks. kAutomatic: open rows where, besides, the whole rows
// would be too large to stay in the processor's caches; kWhole: never;
// kOpen: wherever alpha allows. The bits are the same for any.
enum class DocumentRows { kAutomatic, kWhole, kOpen };

struct SamplerOptions {
  AlphaRule alphaRule = AlphaRule::kJointBlocks;
  AlphaStep alphaStep = AlphaStep::kDefined;
  // Whether the burn-in re-estimates alpha, and beta; the MATLAB function
  // always re-estimates both.
  bool reestimateAlpha = true;
  bool reestimateBeta = true;
  // When the burn-in re-estimates them: alpha and beta keep their starting
  // values through the sweeps of the first optimizeAfter iterations, and
  // are re-estimated before the sweep of iteration optimizeAfter and of
  // every optimizeEvery-th iteration after it, keeping their values in
  // between. 0 and 1, the defaults, re-estimate before every sweep, as the
  // MATLAB function does; optimizeEvery must be at least 1.
  int optimizeAfter = 0;
  int optimizeEvery = 1;
  // false lets the defined alpha step leave the positive, finite range as
  // the MATLAB function's own step does; for tests that show why the guard
  // is there.
  bool guardAlphaStep = true;
  Kernel kernel = Kernel::kFast;
  SampleLayout sampleLayout = SampleLayout::kRowMajor;
  // Threads the fast joint alpha step may use, 1 to 8; 0 lets the run
  // choose from the processor's threads and the number of documents. The
  // bits are the same for any number.
  int burninThreads = 0;
  DocumentRows documentRows = DocumentRows::kAutomatic;
  Sampler sampler = Sampler::kExact;
  // The sparse sampler's partitions, 1 to domain::kMaxPartitions, and its
  // sweep's threads, 1 to partitions; 0 lets the run choose (the smaller
  // of partitions and the processor's threads). The exact sampler takes
  // neither.
  int partitions = domain::kDefaultPartitions;
  int threads = 0;
  // Where the sparse sampler's partitions are spread over processes, how
  // it reaches the others (partition_exchange.h); null: one process. The
  // bits are the same either way, in the results of the process that
  // samples shard 0; the others' results hold the topic totals alone
  // (their topics and counts are out of date). The exact sampler ignores
  // it.
  const PartitionExchange* exchange = nullptr;
};

// What a run reports besides its results.
struct RunReport {
  // Entries of alpha that the defined step would have taken out of the
  // positive, finite range, kept at their previous values instead, and the
  // first burn-in iteration (0-based) where that happened (-1: never).
  int alphaEntriesKept = 0;
  int firstKeptIteration = -1;
  // The iterations run: N + NS*LAG unless an observer stopped the run.
  int iterationsDone = 0;
  bool stopped = false;
  // Stopped because the host said the user interrupted the call.
  bool interrupted = false;
};

// A run as an observer sees it after each iteration.
struct IterationView {
  int iteration;        // the iteration just done, 0-based
  int totalIterations;  // N + NS*LAG
  int N;                // the burn-in's length
  int samplesTaken;
  // After a burn-in iteration its word log-likelihood, else NaN.
  double loglik;
  // The beta that this iteration's sweep used.
  double beta;
  // The class vectors as they stand. After a burn-in iteration whose next
  // iteration's re-estimation the run has already made (aheadOfSweep), they
  // are that next iteration's.
  const double* const* classAlpha;
  bool aheadOfSweep;
  int NC;
  int NT;
  // The run itself, for captureCheckpoint (run_checkpoint.h).
  const SamplerState* run;
};

// Watches a run between iterations, on the run's own thread. Returning
// false stops the run there: it gives back its scratch and returns, with
// RunReport::stopped set and the caller's arrays as they stood.
struct RunObserver {
  void* context = nullptr;
  bool (*afterIteration)(void* context, const IterationView& view) = nullptr;
};

// Where a run records, for each burn-in iteration, the priors its sweep
// used: beta, and the total of each class's alpha vector (row i of NC
// entries for iteration i). Either may be null.
struct RunTraces {
  double* beta = nullptr;        // N
  double* alphaTotal = nullptr;  // N*NC
};

struct RunHooks {
  RunObserver observer;
  RunTraces traces;
  CheckpointHooks checkpoints;
};

// The defined call's 23 arguments, in their order: the sizes, the run's
// parameters and the caller's arrays, which the run reads and fills. Every
// array is the caller's; the run allocates its own scratch apart. This is
// the one place the list is written: each entry is
// ARGUMENT(the positional parameter's type, the record's field type, name)
// and SEPARATOR() stands between two entries, so that the record's fields,
// the positional entry's parameters and the packing of one into the other
// are each made from it. Under the sparse sampler wordTopicCount and
// docTopicCount may be null: the run then keeps no dense counts, and its
// samples come from rows of non-zero counts. Under the sparse sampler,
// which visits the tokens in an order of its own, tokenOrder may be null
// (a run spread over processes, or one whose caller wants none): the
// shuffle's draws are taken all the same, so the run's bits are those of
// a run that keeps it. The last argument is the
// run's result, the final beta, through a pointer in the positional form.
#define VELMORA_CALL_ARGUMENTS(ARGUMENT, SEPARATOR)                                  \
  ARGUMENT(double**, double**, classAlpha) /* NC vectors of NT; re-estimated */     \
  SEPARATOR() ARGUMENT(double, double, beta) /* the starting beta */                \
  SEPARATOR() ARGUMENT(int, int, NW)                                                \
  SEPARATOR() ARGUMENT(const int*, const int*, classTopics) /* NC; NT their sum */  \
  SEPARATOR() ARGUMENT(int, int, ND)                                                \
  SEPARATOR() ARGUMENT(int, int, NC)                                                \
  SEPARATOR() ARGUMENT(int, int, N) /* burn-in iterations */                        \
  SEPARATOR() ARGUMENT(int, int, NS) /* samples */                                  \
  SEPARATOR() ARGUMENT(int, int, LAG) /* iterations between samples */              \
  SEPARATOR() ARGUMENT(int, int, ntokens)                                           \
  SEPARATOR() ARGUMENT(const int*, const int*, tokenWord) /* ntokens, 0-based */    \
  SEPARATOR() ARGUMENT(const int*, const int*, tokenDoc) /* ntokens, 0-based */     \
  SEPARATOR() ARGUMENT(int*, int*, tokenTopic) /* ntokens */                        \
  SEPARATOR() ARGUMENT(const int*, const int*, docClass) /* ND, 0-based */          \
  SEPARATOR() ARGUMENT(int*, int*, wordTopicCount) /* NW*NT, row-major, zeros */    \
  SEPARATOR() ARGUMENT(int*, int*, docTopicCount) /* ND*NT, row-major, zeros */     \
  SEPARATOR() ARGUMENT(int*, int*, topicCount) /* NT, zero-filled */                \
  SEPARATOR() ARGUMENT(int*, int*, tokenOrder) /* ntokens; null: see below */     \
  SEPARATOR() ARGUMENT(double**, double**, wordTopicSamples) /* NS of NW*NT */      \
  SEPARATOR() ARGUMENT(double**, double**, docTopicSamples) /* NS of ND*NT */       \
  SEPARATOR() ARGUMENT(double*, double*, loglikTrace) /* N */                       \
  SEPARATOR() ARGUMENT(double*, double*, topicWeight) /* NT */                      \
  SEPARATOR() ARGUMENT(double*, double, betaOut) /* written by the run */

#define VELMORA_CALL_NO_SEPARATOR()
#define VELMORA_CALL_COMMA() ,
#define VELMORA_CALL_FIELD(parameterType, fieldType, name) fieldType name;
#define VELMORA_CALL_PARAMETER(parameterType, fieldType, name) parameterType name

// The call as a record, one field for each argument (the samples' blocks
// made as they are stored, where sampleBlocks says so).
struct VelmoraCall {
  VELMORA_CALL_ARGUMENTS(VELMORA_CALL_FIELD, VELMORA_CALL_NO_SEPARATOR)
};

// The defined entry, with the joint block rule: the positional form of the
// call, which packs its arguments into a VelmoraCall.
void Velmora(VELMORA_CALL_ARGUMENTS(VELMORA_CALL_PARAMETER, VELMORA_CALL_COMMA));

// The same run from a record, with every option chosen by the caller and
// the sample blocks, where the host makes them as they are stored, from
// sampleBlocks; an observer and traces as hooks. Writes call.betaOut.
RunReport runVelmora(VelmoraCall& call, const SamplerOptions& options,
                     const SampleBlockSource& sampleBlocks = SampleBlockSource{},
                     const RunHooks& hooks = RunHooks{});

// The threads that a run of these options over ntokens tokens sweeps on,
// on this machine: the sparse sampler's (its threads, or where 0 the
// smallest of P, the processors and one for every 50,000 tokens), 1 for
// the exact sampler, whose sweep is one token after another.
int sweepThreadsOf(const SamplerOptions& options, long long ntokens);

// What keeps a call with these options from the sparse sampler, in words,
// or an empty string (always empty for the exact sampler): the partitions
// and threads out of range, the defined alpha step, a class's alpha not 0
// outside its open topics. For the front ends, before anything runs
// (defined with the sparse sampler, sparse/sparse_run.cc).
std::string findSparseRunError(const VelmoraCall& call, const SamplerOptions& options);

// Why hooks.checkpoints.resumeFrom cannot continue this call (a checkpoint
// of another corpus, another configuration or seed, a later layout,
// sections missing or of the wrong size, values out of range), or an empty
// string; runVelmora takes only a checkpoint that passes. The generator
// must be seeded for the call already: its state stands for the seed.
std::string findResumeError(const VelmoraCall& call, const SamplerOptions& options,
                            const SampleBlockSource& sampleBlocks, const RunHooks& hooks);

}  // namespace velmora
