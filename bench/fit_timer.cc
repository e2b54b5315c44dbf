// The C++ side of bench/python_overhead.py: times fit() through the C++
// interface on a call read from a file, as many times as asked, and prints
// each run's wall-clock and processor seconds, then the final beta's bits, so that the script can
// check that both sides made the same run.
//
//   velmora_fit_timer CALL_FILE ALPHA_STEP REPETITIONS
//
// CALL_FILE (written by the script, native byte order): int32 ntokens, NW,
// ND, NC, N, NS, LAG, SEED; int32 TC[NC], WS[ntokens], DS[ntokens],
// DC[ND] (0-based); float64 BETA, ALPHA[NC*NT] (row by row).
#include <chrono>
#include <ctime>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace {

template <typename T>
void readInto(std::ifstream& in, T* data, std::size_t count) {
  in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count * sizeof(T)));
  if (!in) {
    std::fprintf(stderr, "velmora_fit_timer: the call file is too short\n");
    std::exit(1);
  }
}

void readCall(const char* path, velmora::Corpus& corpus, velmora::FitConfig& config) {
  std::ifstream in(path, std::ios::binary);
  std::int32_t header[8];
  readInto(in, header, 8);
  const auto ntokens = static_cast<std::size_t>(header[0]);
  corpus.NW = header[1];
  corpus.ND = header[2];
  const auto NC = static_cast<std::size_t>(header[3]);
  config.N = header[4];
  config.NS = header[5];
  config.LAG = header[6];
  config.SEED = header[7];
  config.classTopics.resize(NC);
  readInto(in, config.classTopics.data(), NC);
  corpus.tokenWord.resize(ntokens);
  corpus.tokenDoc.resize(ntokens);
  corpus.docClass.resize(static_cast<std::size_t>(corpus.ND));
  readInto(in, corpus.tokenWord.data(), ntokens);
  readInto(in, corpus.tokenDoc.data(), ntokens);
  readInto(in, corpus.docClass.data(), corpus.docClass.size());
  readInto(in, &config.beta, 1);
  std::size_t NT = 0;
  for (int topics : config.classTopics) NT += static_cast<std::size_t>(topics);
  config.classAlpha.assign(NC, std::vector<double>(NT));
  for (auto& vector : config.classAlpha) readInto(in, vector.data(), NT);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: velmora_fit_timer CALL_FILE defined|minka REPETITIONS\n");
    return 2;
  }
  velmora::Corpus corpus;
  velmora::FitConfig config;
  readCall(argv[1], corpus, config);
  config.options.alphaStep = std::strcmp(argv[2], "minka") == 0 ? velmora::AlphaStep::kMinka
                                                                 : velmora::AlphaStep::kDefined;
  double beta = 0.0;
  for (int r = 0; r < std::atoi(argv[3]); ++r) {
    velmora::StandaloneHost host(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t processorStart = std::clock();
    const velmora::FitResults results = velmora::fit(corpus, config, host.host());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    const double processor = static_cast<double>(std::clock() - processorStart) / CLOCKS_PER_SEC;
    std::printf("%.6f %.6f\n", took.count(), processor);
    beta = results.beta;
  }
  std::uint64_t bits;
  std::memcpy(&bits, &beta, sizeof bits);
  std::printf("beta %016" PRIx64 "\n", bits);
  return 0;
}
