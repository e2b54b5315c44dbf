// The most probable words of a topic under the posterior-mean PHI.
#pragma once

#include <vector>

namespace velmora::cli {

// The words of topic t by falling probability (equal ones by word number),
// at most count of them; meanPhi is NW-by-NT, column-major (word w, topic t
// at t*NW + w).
std::vector<int> topWords(const std::vector<double>& meanPhi, int NW, int t,
                          int count);

}  // namespace velmora::cli
