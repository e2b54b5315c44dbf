/*
 * Checks a partitioned sweep's settings and its model, stopping at the first failure and wording
 * it for the user. The alpha check returns its finding as data, which the model check turns into a
 * sentence, so both accept the same vectors. Nothing passed in is changed.
 */
#include "sampler/sparse/partitioned_options.h"

#include <cmath>
#include <sstream>

namespace velmora {
namespace {

// Folds the parts into one stream with default formatting, so an alpha of 0.12345678 reads
// 0.123457 in an error.
template <typename... Parts>
std::string message(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

}  // namespace

std::string findPartitionedOptionsError(const PartitionedSweepOptions& options) {
  if (!domain::partitionsFit(options.partitions))
    return message("partitions must be from 1 to ", kMaxPartitions, ", not ", options.partitions);
  if (options.threads < 1)
    return message("threads must be at least 1, not ", options.threads);
  // With 16 partitions, 16 threads pass and 17 are refused.
  if (options.threads > options.partitions)
    return message("threads (", options.threads, ") must not exceed partitions (",
                   options.partitions, "): each round has one block per partition for the threads"
                   " to share; raise partitions or lower threads");
  return "";
}

std::optional<AlphaFinding> findPartitionedAlphaFinding(const int* classTopicEnd, int NC,
                                                        const double* const* classAlpha) {
  // The ends are running totals, so the last is the topic count; NC must be at least 1.
  const int NT = classTopicEnd[NC - 1];
  for (int c = 0; c < NC; ++c) {
    const OpenTopics open = openTopicsOf(classTopicEnd, c);
    for (int t = 0; t < NT; ++t) {
      const double a = classAlpha[c][t];
      // The negated comparison also catches NaN, which a < 0.0 would let through; isfinite then
      // catches infinity.
      if (!(a >= 0.0) || !std::isfinite(a))
        return AlphaFinding{AlphaFault::kNotFiniteOrNegative, c, t, a};
      if (a != 0.0 && !open.holds(t)) return AlphaFinding{AlphaFault::kOutsideOpenTopics, c, t, a};
    }
  }
  return std::nullopt;
}

std::string findPartitionedModelError(const CorpusView& corpus, const double* const* classAlpha,
                                      const int* tokenTopic) {
  if (const auto alpha = findPartitionedAlphaFinding(corpus.classTopicEnd, corpus.NC, classAlpha)) {
    const std::string entry = message("class ", alpha->classNumber, "'s alpha at topic ",
                                      alpha->topic, " is ", alpha->value);
    if (alpha->fault == AlphaFault::kNotFiniteOrNegative)
      return entry + ": it must be a finite number of 0 or more";
    return entry + ", outside the class's open topics (the shared block and its own block):"
                   " the sparse samplers need it 0 there";
  }
  const int NT = topicsOf(corpus);
  for (int j = 0; j < corpus.ntokens; ++j) {
    const int c = corpus.docClass[corpus.tokenDoc[j]];
    const OpenTopics open = openTopicsOf(corpus.classTopicEnd, c);
    // Tested even without topics to check: drawFirstTopics would call below(0) for such a token
    // and get -1. A class without tokens may have no open topic.
    if (open.count() == 0)
      return message("token ", j, " is of class ", c, ", which has no open topic");
    if (tokenTopic == nullptr) continue;
    const int t = tokenTopic[j];
    // The range test comes first, so holds sees only topics from 0 to NT - 1.
    if (t < 0 || t >= NT || !open.holds(t))
      return message("token ", j, " has topic ", t, ", outside its document's open topics (class ",
                     c, ")");
  }
  return "";
}

}  // namespace velmora
