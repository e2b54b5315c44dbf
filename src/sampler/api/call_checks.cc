#include "sampler/api/call_checks.h"

#include <cmath>

#include "sampler/api/domain.h"

namespace velmora {
namespace {

CallFinding found(CallFault fault) { return CallFinding{fault}; }

CallFinding foundAlpha(CallFault fault, int c, int t, double value) {
  CallFinding finding{fault};
  finding.classNumber = c;
  finding.topic = t;
  finding.value = value;
  return finding;
}

CallFinding foundAt(CallFault fault, std::uint64_t index) {
  CallFinding finding{fault};
  finding.index = index;
  return finding;
}

std::optional<CallFinding> findAlphaFinding(const double* alpha, int c, int NT, bool sound) {
  for (int t = 0; t < NT; ++t) {
    const double a = alpha[t];
    if (!std::isfinite(a)) return foundAlpha(CallFault::kAlphaNotFinite, c, t, a);
    if (a < 0.0) return foundAlpha(CallFault::kAlphaNegative, c, t, a);
    if (sound && !domain::alphaEntryIsSound(a)) return foundAlpha(CallFault::kAlphaNotSound, c, t, a);
  }
  return std::nullopt;
}

// A token's first topic is drawn among those open to its document's class;
// the first token of a class with none names the class.
std::optional<CallFinding> findClassWithoutOpenTopic(const CallCorpusView& corpus,
                                                     const CallSizes& sizes) {
  const NumberView& topics = corpus.classTopics;
  const std::int64_t sharedTopics = topics.at(topics.array, 0);
  // Every class's open topics include the shared block's.
  if (sharedTopics > 0) return std::nullopt;
  for (std::uint64_t j = 0; j < sizes.ntokens; ++j) {
    const int d = corpus.tokenDoc.at(corpus.tokenDoc.array, j);
    const int c = corpus.docClass.at(corpus.docClass.array, static_cast<std::uint64_t>(d));
    const std::int64_t ownTopics = topics.at(topics.array, static_cast<std::uint64_t>(c));
    if (!domain::tokensWithoutOpenTopic(true, domain::openTopicCount(sharedTopics, ownTopics, c)))
      continue;
    CallFinding finding = foundAt(CallFault::kClassWithoutOpenTopic, j);
    finding.classNumber = c;
    finding.document = d;
    return finding;
  }
  return std::nullopt;
}

std::uint64_t firstIntOutside(const void* array, std::uint64_t count, int range) {
  const int* values = static_cast<const int*>(array);
  for (std::uint64_t k = 0; k < count; ++k)
    if (values[k] < 0 || values[k] >= range) return k;
  return count;
}

int intAt(const void* array, std::uint64_t k) { return static_cast<const int*>(array)[k]; }

}  // namespace

std::optional<CallFinding> findSizeFinding(const CallSizes& sizes) {
  if (sizes.NC < 1) return found(CallFault::kNoClass);
  if (sizes.NW < 0) return found(CallFault::kNegativeNW);
  if (sizes.ND < 0) return found(CallFault::kNegativeND);
  if (sizes.N < 0) return found(CallFault::kNegativeN);
  if (sizes.NS < 0) return found(CallFault::kNegativeNS);
  return std::nullopt;
}

std::optional<CallFinding> findShapeFinding(const CallSizes& sizes, std::int64_t NT) {
  if (!domain::tokenCountFits(sizes.ntokens)) return found(CallFault::kTooManyTokens);
  if (!domain::topicCountFits(NT)) return found(CallFault::kTooManyTopics);
  if (NT == 0) return found(CallFault::kNoTopics);
  if (!domain::countArrayFits(sizes.NW, NT)) return found(CallFault::kWordTopicArrayTooLarge);
  if (!domain::countArrayFits(sizes.ND, NT)) return found(CallFault::kDocTopicArrayTooLarge);
  if (!domain::iterationsFit(sizes.N, sizes.NS, sizes.LAG))
    return found(CallFault::kIterationsOutsideInt);
  return std::nullopt;
}

std::optional<CallFinding> findPriorFinding(const PriorView& priors, int NC, int NT) {
  const double beta = priors.beta;
  CallFinding finding{CallFault::kBetaNotFinite};
  finding.value = beta;
  if (!std::isfinite(beta)) return finding;
  finding.fault = CallFault::kBetaNotPositive;
  if (!(beta > 0.0)) return finding;
  finding.fault = CallFault::kBetaNotSound;
  if (priors.soundRange && !domain::betaIsSound(beta)) return finding;
  for (int c = 0; c < NC; ++c) {
    const std::optional<CallFinding> alpha =
        findAlphaFinding(priors.alphaOf(priors.alpha, c), c, NT, priors.soundRange);
    if (alpha) return alpha;
  }
  return std::nullopt;
}

std::optional<CallFinding> findCorpusFinding(const CallCorpusView& corpus, const CallSizes& sizes) {
  const auto ND = static_cast<std::uint64_t>(sizes.ND);
  const std::uint64_t d = corpus.docClass.findOutside(corpus.docClass.array, ND, sizes.NC);
  if (d < ND) return foundAt(CallFault::kDocClassOutside, d);
  const std::uint64_t word = corpus.tokenWord.findOutside(corpus.tokenWord.array, sizes.ntokens, sizes.NW);
  if (word < sizes.ntokens) return foundAt(CallFault::kTokenWordOutside, word);
  const std::uint64_t doc = corpus.tokenDoc.findOutside(corpus.tokenDoc.array, sizes.ntokens, sizes.ND);
  if (doc < sizes.ntokens) return foundAt(CallFault::kTokenDocOutside, doc);
  return findClassWithoutOpenTopic(corpus, sizes);
}

NumberView intNumbers(const int* values) { return NumberView{values, firstIntOutside, intAt}; }

}  // namespace velmora
