// MALLET's two exports of the word-topic counts:
//   --topic-word-weights-file  "topic<TAB>word<TAB>weight", every word of
//                              every topic, topic by topic; the weight is
//                              beta plus the count
//   --word-topic-counts-file   "typeindex word topic:count topic:count ...",
//                              a line a word, its non-zero counts only
#include <climits>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/read/gzip_line_reader.h"
#include "cli/use/peer_fields.h"
#include "cli/use/peer_model.h"

namespace velmora::cli {
namespace {

constexpr int kMostTopics = 1 << 20;

// The words in the order they first come, each once.
struct WordIndex {
  std::vector<std::string> words;
  std::unordered_map<std::string, int> position;

  // Returns the word's place in words. That place is words.size() before the push, so the map and
  // the list agree only as long as both grow here together.
  int add(const std::string& word, const SourceLocation& where) {
    if (word.empty()) failAt(where, "the word is empty");
    const auto [it, inserted] = position.emplace(word, static_cast<int>(words.size()));
    if (inserted) words.push_back(word);
    return it->second;
  }
};

struct Weight {
  int topic;
  int word;
  double weight;
  long line;  // where the file gives it
};

// The model of the entries read, each in its word's row and topic's
// column; an entry given twice is refused at the line that repeats it
// (what: "weight" or "count").
PeerTopics placeEntries(const std::string& path, const WordIndex& index,
                        const std::vector<Weight>& read, int topics, const char* what) {
  PeerTopics result;
  result.path = path;
  result.vocabulary = index.words;
  result.topics = topics;
  const std::size_t K = static_cast<std::size_t>(topics);
  // 0 marks a cell that no entry has filled. Both readers refuse values not above 0, so a cell
  // found different from 0 has been given before. In a counts file the cells left out simply stay
  // 0.
  result.weights.assign(index.words.size() * K, 0.0);
  for (const Weight& w : read) {
    double& entry = result.weights[static_cast<std::size_t>(w.word) * K +
                                   static_cast<std::size_t>(w.topic)];
    if (entry != 0.0)
      failAt({path, w.line}, "gives topic " + std::to_string(w.topic) + "'s " + what + " of \"" +
                                 index.words[static_cast<std::size_t>(w.word)] + "\" again");
    entry = w.weight;
  }
  return result;
}

}  // namespace

// Collects the entries in a flat list first, since the numbers of words and topics are known only
// at the end of the file, and then has placeEntries build the table.
PeerTopics readMalletTopicWordWeights(const std::string& path) {
  GzipLineReader reader(path);
  const MemoryBudget budget;
  WordIndex index;
  std::vector<Weight> read;
  int topics = 0;
  std::string line;
  while (reader.next(line)) {
    const SourceLocation where = reader.location();
    const std::vector<std::string_view> fields = splitAt(line, '\t');
    if (fields.size() != 3)
      failAt(where, "expected \"topic<TAB>word<TAB>weight\" (MALLET's "
                    "--topic-word-weights-file) but found " +
                        std::to_string(fields.size()) + " fields");
    const int topic =
        static_cast<int>(parseWholeNumber(fields[0], 0, kMostTopics - 1, "the topic", where));
    const int word = index.add(std::string(fields[1]), where);
    const double weight = parseFiniteNumber(fields[2], "the weight", where);
    if (!(weight > 0.0))
      failAt(where, "the weight " + std::string(fields[2]) + " is not above 0 (MALLET's "
                    "weights are beta plus a count)");
    // topics is the number begun so far. With 2 begun, topics 0 and 1 may go on, 2 opens the next
    // and 3 is refused, so no topic number is skipped.
    if (topic > topics) failAt(where, "topic " + std::to_string(topic) + " comes before topic " +
                                          std::to_string(topics));
    if (topic == topics) ++topics;
    // Run on each line, as either size may have grown, and before placeEntries allocates the
    // table.
    checkPeerModelSize(static_cast<long long>(index.words.size()), topics, budget, where);
    read.push_back({topic, word, weight, where.line});
  }
  if (read.empty()) failAt(reader.location(), "holds no weight");
  PeerTopics result = placeEntries(path, index, read, topics, "weight");
  // placeEntries has refused repeats, so equal sizes mean that each cell was given exactly once.
  // With 2 words and 3 topics the file must give 6 weights; 5 would leave a cell at 0.
  if (read.size() != result.weights.size())
    failAt({path, 0}, "gives " + std::to_string(read.size()) + " weights, not one for each of " +
                          std::to_string(index.words.size()) + " words in each of " +
                          std::to_string(topics) + " topics: it is cut short or damaged");
  return result;
}

// Unlike in the weights file, a missing pair stands for a count of 0, so there is no check that
// the table is full.
PeerTopics readMalletWordTopicCounts(const std::string& path) {
  GzipLineReader reader(path);
  const MemoryBudget budget;
  WordIndex index;
  std::vector<Weight> read;  // the counts
  int topics = 0;
  std::string line;
  while (reader.next(line)) {
    const SourceLocation where = reader.location();
    const std::vector<std::string_view> fields = splitAt(line, ' ');
    if (fields.size() < 2)
      failAt(where, "expected \"typeindex word topic:count ...\" (MALLET's "
                    "--word-topic-counts-file)");
    // Checked but not kept: a word's row follows the order of the lines, not the type index.
    parseWholeNumber(fields[0], 0, INT_MAX, "the type index", where);
    const std::size_t before = index.words.size();
    const int word = index.add(std::string(fields[1]), where);
    // add returns the old place of a known word and leaves words as it was, so an unchanged size
    // means a repeated word.
    if (index.words.size() == before)
      failAt(where, "the word \"" + std::string(fields[1]) + "\" has a line before");
    for (std::size_t f = 2; f < fields.size(); ++f) {
      const std::size_t colon = fields[f].find(':');
      if (colon == std::string_view::npos)
        failAt(where, "\"" + std::string(fields[f]) + "\" is not topic:count");
      const int topic = static_cast<int>(
          parseWholeNumber(fields[f].substr(0, colon), 0, kMostTopics - 1, "the topic", where));
      const double count = static_cast<double>(
          parseWholeNumber(fields[f].substr(colon + 1), 1, INT_MAX, "the count", where));
      // Topics may come in any order here, so the highest number sets the count: topic 7 alone
      // makes 8 topics, seven of them without a count.
      if (topic >= topics) topics = topic + 1;
      read.push_back({topic, word, count, where.line});
    }
    checkPeerModelSize(static_cast<long long>(index.words.size()), topics, budget, where);
  }
  // topics stays 0 only when no pair was read, be it from an empty file or from words without
  // counts.
  if (topics == 0) failAt(reader.location(), "holds no count");
  PeerTopics result = placeEntries(path, index, read, topics, "count");
  // Makes betaOf demand --beta, and readPeerModel add it to each cell; without it the cells at 0
  // would have probability 0 and be refused.
  result.bareCounts = true;
  return result;
}

}  // namespace velmora::cli
