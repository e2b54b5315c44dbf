// A class's open topics laid out for the kernels, and a document's rows of
// PHI over them, gathered once per document and sample so that every sweep
// reads them in token order from one small block.
#pragma once

#include <vector>

#include "inference/fitted_model.h"

namespace velmora::inference {

struct ClassLayout {
  OpenTopicRange open;
  int K = 0;                  // open topics
  int Kp = 0;                 // K padded to a multiple of four
  std::vector<double> alpha;  // Kp: each open topic's alpha, 0 on the padding
  double alphaSum = 0.0;      // the open topics' alpha summed in topic order
};

ClassLayout layoutOf(const FittedModel& model, int c);

// rows (words.size() * Kp): row i is PHI of word words[i] over the open
// topics, 0 on the padding. phi is one row-major sample of NW*NT.
void gatherRows(const std::vector<double>& phi, int NT, const ClassLayout& layout,
                const std::vector<int>& words, std::vector<double>& rows);

}  // namespace velmora::inference
