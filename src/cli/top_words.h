// The most probable words of a topic under the posterior-mean PHI.
#pragma once

#include <vector>

namespace velmora::cli {

// The words of topic t by falling probability (equal ones by word number),
// at most count of them; meanPhi is NW-by-NT, row-major.
std::vector<int> topWords(const std::vector<double>& meanPhi, int NW, int NT,
                          int t, int count);

}  // namespace velmora::cli
