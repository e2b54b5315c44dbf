/*
 * Adds up the bytes of the dense count arrays, the sample blocks and the alpha step's snapshot
 * from the sizes alone.
 */
#include "sampler/api/dense_arrays.h"

namespace velmora {

std::uint64_t exactDenseArrayBytes(const Corpus& corpus, const FitConfig& config) {
  std::uint64_t NT = 0;
  for (int topics : config.classTopics) NT += topics > 0 ? static_cast<std::uint64_t>(topics) : 0;
  // A negative size counts as 0, since the cast to unsigned would make it enormous.
  const std::uint64_t wordCells = static_cast<std::uint64_t>(corpus.NW > 0 ? corpus.NW : 0) * NT;
  const std::uint64_t docCells = static_cast<std::uint64_t>(corpus.ND > 0 ? corpus.ND : 0) * NT;
  const std::uint64_t cells = wordCells + docCells;
  const std::uint64_t NS = static_cast<std::uint64_t>(config.NS > 0 ? config.NS : 0);
  // Keeping the mean: the sums and the sample last stored; else every
  // sample.
  const std::uint64_t sampleBlocks = NS == 0                                        ? 0
                                     : config.sampleKeeping == SampleKeeping::kMean ? 2
                                                                                    : NS;
  // With NW 3, ND 2 and NT 2 there are 10 cells; keeping a mean with 4-byte ints and 8-byte
  // doubles gives 40 + 160 = 200 bytes.
  std::uint64_t bytes = cells * sizeof(int) + cells * sampleBlocks * sizeof(double);
  if (config.options.reestimateAlpha && config.options.alphaStep == AlphaStep::kDefined &&
      config.N > 0)
    bytes += 2 * docCells * sizeof(double);
  return bytes;
}

}  // namespace velmora
