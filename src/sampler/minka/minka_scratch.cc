#include "sampler/minka/minka_scratch.h"

#include <algorithm>

#include "host/host.h"
#include "sampler/common/sampler_state.h"

namespace velmora {
namespace {

// The histogram of the documents' lengths, one row a class (lengthScratch:
// ND ints).
void tallyDocumentLengths(SamplerState& s, int* lengthScratch) {
  const VelmoraCall& call = s.call;
  for (int d = 0; d < call.ND; ++d) lengthScratch[d] = 0;
  for (int j = 0; j < call.ntokens; ++j) lengthScratch[call.tokenDoc[j]] += 1;
  CountHistograms& h = s.minka->lengthHistograms;
  clearCountHistograms(h);
  for (int d = 0; d < call.ND; ++d)
    if (lengthScratch[d] > 0) tallyCount(h, call.docClass[d], lengthScratch[d]);
  finishCountHistograms(h);
}

}  // namespace

// A large count stands for kDenseCounts tokens or more, so there are no
// more of them than that divides into the tokens; and no more lengths than
// documents.
void allocateMinkaScratch(SamplerState& s) {
  MinkaScratch& m = *s.minka;
  const int largeCounts = s.call.ntokens / kDenseCounts + 1;
  m.topicHistograms = allocateCountHistograms(m.blocks, s.NT, largeCounts);
  if (s.options.alphaRule == AlphaRule::kPerClass)
    m.poolHistograms = allocateCountHistograms(m.blocks, s.NT, largeCounts);
  m.lengthHistograms =
      allocateCountHistograms(m.blocks, s.call.NC, std::min(largeCounts, s.call.ND));
  // Only while the lengths are tallied.
  int* lengthScratch = static_cast<int*>(hostCalloc(static_cast<std::size_t>(s.call.ND), sizeof(int)));
  tallyDocumentLengths(s, lengthScratch);
  hostFree(lengthScratch);
}

EngineScratch<MinkaScratch> newMinkaScratch() {
  return EngineScratch<MinkaScratch>(new MinkaScratch{});
}
void DeleteScratch::operator()(MinkaScratch* scratch) const { delete scratch; }

}  // namespace velmora
