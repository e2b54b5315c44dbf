// The topics' word distributions as the words above each topic's floor.
// In a posterior mean, every word that no sample gave to topic t holds the
// same probability, the topic's smallest: its floor. Most of a topic's
// words sit there, so each topic is kept as its floor and the words above
// it, and sums over all words take the floor words together.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::report {

struct SparseTopic {
  double floor = 0.0;         // the topic's smallest probability
  double logFloor = 0.0;      // log(floor); 0 where floor is 0
  std::size_t floorWords = 0;  // the words that hold it
  // The other words by word number, with their probabilities and logs
  // (0 where the probability is 0, which is the floor then).
  std::vector<int> word;
  std::vector<double> probability;
  std::vector<double> logProbability;
};

// The topic whose NW probabilities column holds.
SparseTopic sparseTopicOf(const double* column, std::size_t NW);

// Word w's probability in topic: the floor where w is not listed.
double probabilityIn(const SparseTopic& topic, int w);

// Topic t's distribution is phiMean[t*NW .. t*NW+NW-1].
std::vector<SparseTopic> sparseTopics(const std::vector<double>& phiMean, std::size_t NW,
                                      std::size_t NT);

// log(p), with 0 for p = 0 so that p*log(p) is 0 there.
double logOrZero(double p);

}  // namespace velmora::report
