// A 64-bit FNV-1a over 32-bit words: fast enough to take over every token
// once a run, and a fingerprint, not a defence against a forged file (the
// values a checkpoint holds are checked for range apart).
#include <cstring>

#include "numeric/mersenne_twister.h"
#include "sampler/api/velmora.h"
#include "sampler/common/run_fingerprint.h"

namespace velmora {
namespace {

class Fnv {
 public:
  void add(std::uint32_t word) {
    hash_ ^= word;
    hash_ *= 0x100000001b3ull;
  }
  void add(int value) { add(static_cast<std::uint32_t>(value)); }
  void add(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    add(static_cast<std::uint32_t>(bits));
    add(static_cast<std::uint32_t>(bits >> 32));
  }
  void add(const int* values, int count) {
    add(count);
    for (int i = 0; i < count; ++i) add(values[i]);
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

std::uint64_t corpusFingerprint(const VelmoraCall& call) {
  Fnv fnv;
  fnv.add(call.NW);
  fnv.add(call.ND);
  fnv.add(call.NC);
  fnv.add(call.tokenWord, call.ntokens);
  fnv.add(call.tokenDoc, call.ntokens);
  fnv.add(call.docClass, call.ND);
  return fnv.value();
}

// The kernel, the burn-in's threads, the sparse sampler's threads and the
// document rows give the same bits whichever is chosen, so a run may go on
// under another.
std::uint64_t configurationFingerprint(const VelmoraCall& call, const SamplerOptions& options) {
  Fnv fnv;
  fnv.add(call.classTopics, call.NC);
  int NT = 0;
  for (int c = 0; c < call.NC; ++c) NT += call.classTopics[c];
  for (int c = 0; c < call.NC; ++c)
    for (int t = 0; t < NT; ++t) fnv.add(call.classAlpha[c][t]);
  fnv.add(call.beta);
  fnv.add(call.N);
  fnv.add(call.NS);
  fnv.add(call.LAG);
  fnv.add(static_cast<int>(options.alphaRule));
  fnv.add(static_cast<int>(options.alphaStep));
  fnv.add(options.reestimateAlpha ? 1 : 0);
  fnv.add(options.reestimateBeta ? 1 : 0);
  fnv.add(options.guardAlphaStep ? 1 : 0);
  fnv.add(static_cast<int>(options.sampleLayout));
  fnv.add(options.optimizeAfter);
  fnv.add(options.optimizeEvery);
  // The exact sampler's fingerprints stay those of the checkpoints written
  // before the sparse sampler took any; the sparse sampler's bits follow
  // its partitions, never its threads.
  if (options.sampler == Sampler::kSparse) {
    fnv.add(static_cast<int>(Sampler::kSparse));
    fnv.add(options.partitions);
  }
  const GeneratorState generator = saveMT();
  for (std::uint32_t word : generator.words) fnv.add(word);
  // With no draw left, the place of the next one is whatever the last run
  // left and is never read.
  fnv.add(generator.left <= 0 ? -1 : generator.nextIndex);
  fnv.add(generator.left);
  return fnv.value();
}

}  // namespace

RunFingerprint fingerprintRun(const VelmoraCall& call, const SamplerOptions& options) {
  return {corpusFingerprint(call), configurationFingerprint(call, options)};
}

}  // namespace velmora
