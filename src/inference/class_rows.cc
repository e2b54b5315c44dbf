#include "inference/class_rows.h"

#include <algorithm>
#include <cstddef>

#include "inference/topic_draw.h"

namespace velmora::inference {

ClassLayout layoutOf(const FittedModel& model, int c) {
  ClassLayout layout;
  layout.open = openTopicsOf(model, c);
  layout.K = layout.open.count();
  layout.Kp = paddedTopicCount(layout.K);
  layout.alpha.assign(layout.Kp, 0.0);
  const std::vector<double>& alpha = model.classAlpha[c];
  for (int k = 0; k < layout.K; ++k) {
    layout.alpha[k] = alpha[layout.open.topic(k)];
    layout.alphaSum += layout.alpha[k];
  }
  return layout;
}

void gatherRows(const std::vector<double>& phi, int NT, const ClassLayout& layout,
                const std::vector<int>& words, std::vector<double>& rows) {
  const std::size_t Kp = layout.Kp;
  const int shared = layout.open.sharedEnd;
  rows.assign(words.size() * Kp, 0.0);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const double* wordRow = phi.data() + static_cast<std::size_t>(words[i]) * NT;
    double* row = rows.data() + i * Kp;
    std::copy(wordRow, wordRow + shared, row);
    std::copy(wordRow + layout.open.blockBegin, wordRow + layout.open.blockEnd, row + shared);
  }
}

}  // namespace velmora::inference
