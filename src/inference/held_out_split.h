// A corpus split into training and held-out documents: a fraction of each
// class's documents, chosen by a seed, is held out (`velmora fit
// --held-out F`), so that every class keeps its share on both sides.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::inference {

struct HeldOutSplit {
  std::vector<int> training;  // document indices, ascending
  std::vector<int> heldOut;
};

// Of the n documents of each class, floor(fraction * n) are held out
// (with a tolerance of 1e-9, so that 0.29 * 100 holds out 29), chosen
// uniformly by a partial shuffle from the class's own stream of the seed;
// a class of one document keeps it for training unless the fraction is 1.
// docClass holds each document's class, 0 or more. Throws InferenceError
// for a fraction outside [0, 1] or a negative class.
HeldOutSplit splitHeldOut(const std::vector<int>& docClass, double fraction, std::uint64_t seed);

}  // namespace velmora::inference
