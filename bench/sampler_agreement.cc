// Whether a partitioned sampler fits as well as the exact sampler: the
// word log-likelihood per token after the same number of burn-in
// iterations, with the same starting priors and the minka alpha step and
// beta's step in both, for several seeds, and the relative difference of
// the means.
//   sampler_agreement demo DIR [ITERATIONS [SEEDS [P [T]]]]
//   sampler_agreement plain|blocked [ITERATIONS [SEEDS [P [T]]]]
// demo is the demo corpus in DIR (examples/kjv) as `make demo` fits it
// (400 iterations by default); plain and blocked are the realistic corpus
// of the benchmarks at K = 100 (200 iterations by default). P defaults to
// the partitioned sweep's default, T to 8 (the bits do not depend on it).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_corpus.h"
#include "standalone_host/standalone_host.h"
#include "realistic_shapes.h"
#include "sampler/api/fit.h"
#include "sampler/sparse/partitioned_options.h"

namespace velmora {
namespace {

double exactLoglikPerToken(const Corpus& corpus, FitConfig config, int iterations, int seed) {
  config.N = iterations;
  config.NS = 0;
  config.SEED = seed;
  config.options.alphaStep = AlphaStep::kMinka;
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());
  return results.loglikTrace.back() / static_cast<double>(corpus.tokenWord.size());
}

// The sparse sampler through fit(), as the tool and the MEX function run it.
double sparseLoglikPerToken(const Corpus& corpus, FitConfig config, int iterations, int seed,
                            const PartitionedSweepOptions& options) {
  config.N = iterations;
  config.NS = 0;
  config.SEED = seed;
  config.options.alphaStep = AlphaStep::kMinka;
  config.options.sampler = Sampler::kSparse;
  config.options.partitions = options.partitions;
  config.options.threads = options.threads;
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());
  return results.loglikTrace.back() / static_cast<double>(corpus.tokenWord.size());
}

int argumentOr(int argc, char** argv, int index, int fallback) {
  return argc > index ? std::atoi(argv[index]) : fallback;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
  using namespace velmora;
  if (argc < 2) {
    std::fprintf(stderr, "usage: sampler_agreement demo DIR|plain|blocked [ITERATIONS [SEEDS [P [T]]]]\n");
    return 2;
  }
  const std::string which = argv[1];
  Corpus corpus;
  FitConfig config;
  int next = 2;
  int iterations = 200;
  if (which == "demo") {
    if (argc < 3 || !readDemoCorpus(argv[2], 8, 4, corpus, config)) {
      std::fprintf(stderr, "cannot read the demo corpus\n");
      return 1;
    }
    next = 3;
    iterations = 400;
  } else if (which == "plain" || which == "blocked") {
    makeRealisticBenchCorpus(which == "plain" ? kPlainShape : kBlockedShape, 100, corpus, config);
  } else {
    std::fprintf(stderr, "unknown corpus %s\n", which.c_str());
    return 2;
  }
  iterations = argumentOr(argc, argv, next, iterations);
  const int seeds = argumentOr(argc, argv, next + 1, 5);
  const PartitionedSweepOptions options{argumentOr(argc, argv, next + 2, kDefaultPartitions),
                                        argumentOr(argc, argv, next + 3, 8)};
  const std::string error = findPartitionedOptionsError(options);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::printf("%s: %zu tokens, %d iterations, P = %d, T = %d\n", which.c_str(), corpus.tokenWord.size(),
              iterations, options.partitions, options.threads);
  std::printf("seed  exact        sparse       difference\n");
  double exactSum = 0.0, sparseSum = 0.0;
  for (int seed = 1; seed <= seeds; ++seed) {
    const double exact = exactLoglikPerToken(corpus, config, iterations, seed);
    const double sparse = sparseLoglikPerToken(corpus, config, iterations, seed, options);
    exactSum += exact;
    sparseSum += sparse;
    std::printf("%4d  %.6f  %.6f  %+.3f%%\n", seed, exact, sparse, 100.0 * (sparse - exact) / std::fabs(exact));
    std::fflush(stdout);
  }
  const double exactMean = exactSum / seeds, sparseMean = sparseSum / seeds;
  std::printf("mean  %.6f  %.6f  %+.3f%%\n", exactMean, sparseMean,
              100.0 * (sparseMean - exactMean) / std::fabs(exactMean));
  return 0;
}
