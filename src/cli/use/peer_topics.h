// Another tool's topic model as its export gives it, before it becomes a
// model of velmora's inference: plain LDA (one block of K topics), each
// topic's weight of each word (unnormalised: a count plus the smoothing,
// or a probability), each topic's alpha and the beta, each where the
// export holds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

struct PeerTopics {
  std::string path;                     // the export, for messages
  std::vector<std::string> vocabulary;  // NW words, in the export's order
  int topics = 0;                       // K
  std::vector<double> weights;          // NW*K: word w, topic t at w*K + t
  std::optional<std::vector<double>> alpha;  // K, where the export holds it
  std::optional<double> beta;                // where the export holds it
  // The weights are bare counts, to which beta is added (MALLET's
  // word-topic counts).
  bool bareCounts = false;

  int NW() const { return static_cast<int>(vocabulary.size()); }
};

}  // namespace velmora::cli
