// One fold-in chain (fold_in.h): a document's tokens given topics among a
// layout's open topics with PHI's rows held fixed, each token drawn once
// in order given the tokens before it, then burnIn sweeps, then `samples`
// sweeps after each of which the weights count + alpha join `kept`.
#pragma once

#include <vector>

#include "inference/class_rows.h"
#include "inference/document_generator.h"

namespace velmora::inference {

struct FoldInScratch {
  std::vector<int> known;         // the document's known words
  std::vector<double> rows;       // the document's PHI rows, tokens * Kp
  std::vector<int> topic;         // each token's open topic, 0..K-1
  std::vector<int> count;         // Kp: the tokens of each open topic
  std::vector<double> docWeight;  // Kp: count + alpha
  std::vector<double> groupEnd;   // Kp / 4
  std::vector<double> kept;       // K: docWeight summed over the kept sweeps
};

// A chain over s.rows (gathered for layout), whose kept weights are added
// to s.kept (K entries, sized by the caller).
void runFoldInChain(int tokens, const ClassLayout& layout, int burnIn, int samples,
                    FoldInScratch& s, DocumentGenerator& random);

}  // namespace velmora::inference
