#include "sampler/sparse/sparse_run_state_checks.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "sampler/api/domain.h"
#include "sampler/api/velmora.h"
#include "sampler/checkpoint/run_checkpoint.h"
#include "sampler/checkpoint/section_check.h"
#include "sampler/common/state_shape.h"
#include "sampler/sparse/tokens_by_key.h"

namespace velmora {
namespace {

template <typename... Parts>
std::string message(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

std::vector<int> classTopicEndOf(const VelmoraCall& call) {
  std::vector<int> end(static_cast<std::size_t>(call.NC));
  int sum = 0;
  for (int c = 0; c < call.NC; ++c) end[static_cast<std::size_t>(c)] = sum += call.classTopics[c];
  return end;
}

// The sparse sampler's lists have room for a document's open topics only.
std::string findTopicOutsideClass(const VelmoraCall& call, const std::vector<std::int32_t>& topics) {
  const std::vector<int> classTopicEnd = classTopicEndOf(call);
  for (int j = 0; j < call.ntokens; ++j) {
    const int c = call.docClass[call.tokenDoc[j]];
    const std::int32_t t = topics[static_cast<std::size_t>(j)];
    if (!domain::openTopicsOf(classTopicEnd.data(), c).holds(t))
      return message("token ", j, " has topic ", t, ", which is not open to its document's class ", c);
  }
  return "";
}

// The tokens of each key (their words or their documents), key by key.
struct TokensOfKeys {
  std::vector<int> start;  // keys + 1
  std::vector<int> token;
};

TokensOfKeys tokensOfKeys(const int* tokenKey, int ntokens, int keys) {
  TokensOfKeys grouped{std::vector<int>(static_cast<std::size_t>(keys) + 1),
                       std::vector<int>(static_cast<std::size_t>(ntokens))};
  sortByKey(ntokens, keys, [](int j) { return j; }, [tokenKey](int j) { return tokenKey[j]; },
            grouped.token.data(), grouped.start.data());
  return grouped;
}

// One list order section against the topics: each key's entries, in key
// order, must be the distinct topics of its tokens, once each, and where
// the list is sorted by count, by count, largest first.
class ListOrderCheck {
 public:
  ListOrderCheck(const TokensOfKeys& byKey, const std::vector<std::int32_t>& topics, int NT)
      : byKey_(byKey), topics_(topics), count_(static_cast<std::size_t>(NT), 0) {}

  // The entries the section must hold: the keys' distinct topics.
  std::size_t entries() {
    std::size_t total = 0;
    for (int key = 0; key + 1 < static_cast<int>(byKey_.start.size()); ++key) {
      total += static_cast<std::size_t>(tallyKey(key));
      clearKey(key);
    }
    return total;
  }

  // order holds entries() values; what is wrong with them, naming the
  // key as what (a word, a document), or "".
  std::string check(const std::vector<std::int32_t>& order, const char* what, bool byCount) {
    std::size_t next = 0;
    for (int key = 0; key + 1 < static_cast<int>(byKey_.start.size()); ++key) {
      const int distinct = tallyKey(key);
      const std::string wrong = checkKey(order.data() + next, distinct, byCount);
      clearKey(key);
      if (!wrong.empty()) return message(what, " ", key, "'s list ", wrong);
      next += static_cast<std::size_t>(distinct);
    }
    return "";
  }

 private:
  int tallyKey(int key) {
    int distinct = 0;
    for (int k = byKey_.start[key]; k < byKey_.start[key + 1]; ++k)
      if (count_[topicOf(k)]++ == 0) ++distinct;
    return distinct;
  }

  void clearKey(int key) {
    for (int k = byKey_.start[key]; k < byKey_.start[key + 1]; ++k) count_[topicOf(k)] = 0;
  }

  // A topic's count turns negative once the list has named it.
  std::string checkKey(const std::int32_t* entry, int distinct, bool byCount) {
    int previous = 0;
    for (int k = 0; k < distinct; ++k) {
      const std::int32_t t = entry[k];
      if (t < 0 || t >= static_cast<int>(count_.size()) || count_[static_cast<std::size_t>(t)] == 0)
        return message("names topic ", t, ", which none of its tokens has");
      int& count = count_[static_cast<std::size_t>(t)];
      if (count < 0) return message("names topic ", t, " twice");
      if (byCount && k > 0 && count > previous)
        return message("is not in the order of its counts (topic ", t, ")");
      previous = count;
      count = -count;
    }
    return "";
  }

  std::size_t topicOf(int k) const {
    const int token = byKey_.token[static_cast<std::size_t>(k)];
    return static_cast<std::size_t>(topics_[static_cast<std::size_t>(token)]);
  }

  const TokensOfKeys& byKey_;
  const std::vector<std::int32_t>& topics_;
  std::vector<int> count_;  // NT: the current key's counts
};

std::vector<std::int32_t> valuesOf(const RunCheckpoint& in, const char* name, std::size_t count) {
  std::vector<std::int32_t> values(count);
  in.get(name, values.data(), count);
  return values;
}

std::string findStreamError(const RunCheckpoint& in, int P) {
  std::vector<std::uint64_t> words(static_cast<std::size_t>(P) * 4);
  in.get(section::kSparseStreams, words.data(), words.size());
  for (int shard = 0; shard < P; ++shard) {
    const std::uint64_t* state = &words[static_cast<std::size_t>(shard) * 4];
    if ((state[0] | state[1] | state[2] | state[3]) == 0)
      return message("section ", section::kSparseStreams, ": shard ", shard, "'s stream is all zeros");
  }
  return "";
}

// Both list orders: their sizes, then their entries.
std::string findListOrderError(const VelmoraCall& call, const RunCheckpoint& in,
                               const std::vector<std::int32_t>& topics, int NT) {
  const TokensOfKeys byWord = tokensOfKeys(call.tokenWord, call.ntokens, call.NW);
  const TokensOfKeys byDoc = tokensOfKeys(call.tokenDoc, call.ntokens, call.ND);
  ListOrderCheck words(byWord, topics, NT);
  ListOrderCheck docs(byDoc, topics, NT);
  const std::size_t wordEntries = words.entries();
  const std::size_t docEntries = docs.entries();
  SectionCheck check{in, ""};
  check.need<std::int32_t>(section::kSparseWordOrder, wordEntries);
  check.need<std::int32_t>(section::kSparseDocOrder, docEntries);
  if (!check.wrong.empty()) return check.wrong;
  const std::string wrong =
      words.check(valuesOf(in, section::kSparseWordOrder, wordEntries), "word", true);
  if (!wrong.empty()) return message("section ", section::kSparseWordOrder, ": ", wrong);
  const std::string docWrong =
      docs.check(valuesOf(in, section::kSparseDocOrder, docEntries), "document", false);
  if (!docWrong.empty()) return message("section ", section::kSparseDocOrder, ": ", docWrong);
  return "";
}

}  // namespace

std::string findSamplerMismatch(const SamplerOptions& options, const RunCheckpoint& in) {
  const bool sparseRun = options.sampler == Sampler::kSparse;
  if (in.find(section::kSparsePartitions) == nullptr)
    return sparseRun ? "it was written by the exact sampler; this run uses the sparse sampler" : "";
  SectionCheck check{in, ""};
  check.need<std::int32_t>(section::kSparsePartitions, 1);
  if (!check.wrong.empty()) return check.wrong;
  const int P = in.value<std::int32_t>(section::kSparsePartitions);
  if (!sparseRun)
    return message("it was written by the sparse sampler (", P,
                   " partitions); this run uses the exact sampler");
  if (P != options.partitions)
    return message("it was written with ", P, " partitions; this run has ", options.partitions,
                   " (the sparse sampler's bits follow its partitions; its threads may change)");
  return "";
}

std::string findSparseStateError(const VelmoraCall& call, const SamplerOptions& options,
                                 const RunCheckpoint& in, int iterationsDone, int totalIterations) {
  if (options.sampler != Sampler::kSparse) return "";
  const std::vector<std::int32_t> topics =
      valuesOf(in, section::kTokenTopic, static_cast<std::size_t>(call.ntokens));
  std::string error = findTopicOutsideClass(call, topics);
  // A sampler given back after its last sweep wrote neither streams nor orders.
  if (!error.empty() || iterationsDone >= totalIterations) return error;
  SectionCheck check{in, ""};
  check.need<std::uint64_t>(section::kSparseStreams, static_cast<std::size_t>(options.partitions) * 4);
  if (!check.wrong.empty()) return check.wrong;
  error = findStreamError(in, options.partitions);
  if (error.empty()) error = findListOrderError(call, in, topics, classTopicEndOf(call).back());
  return error;
}

}  // namespace velmora
