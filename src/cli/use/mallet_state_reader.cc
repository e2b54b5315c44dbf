// MALLET's --output-state: a header of three lines,
//   #doc source pos typeindex type topic
//   #alpha : a_0 a_1 ... a_K-1
//   #beta : b
// then a line a token, "doc source pos typeindex type topic", separated by
// single spaces (the source may hold spaces; the last four fields are read
// from the end).
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "cli/read/gzip_line_reader.h"
#include "cli/use/peer_fields.h"
#include "cli/use/peer_model.h"

namespace velmora::cli {
namespace {

constexpr char kFirstLine[] = "#doc source pos typeindex type topic";
// This is 1,048,576 topics. readAlphaLine holds the topic count to it, so the later cast of that
// count to int cannot overflow.
constexpr int kMostTopics = 1 << 20;

std::string nextHeaderLine(GzipLineReader& reader, const std::string& what) {
  std::string line;
  if (!reader.next(line))
    failAt(reader.location(), "ends before its " + what + ": the file is cut short");
  return line;
}

// The number of alphas read here becomes the topic count K, against which each token's topic is
// then checked.
std::vector<double> readAlphaLine(GzipLineReader& reader) {
  const std::string line = nextHeaderLine(reader, "#alpha line");
  const std::string prefix = "#alpha : ";
  if (line.compare(0, prefix.size(), prefix) != 0)
    failAt(reader.location(), "expected \"#alpha : \" and each topic's alpha");
  std::vector<double> alpha;
  for (std::string_view field : splitAt(std::string_view(line).substr(prefix.size()), ' ')) {
    if (field.empty()) continue;  // MALLET ends the line with a space
    const double a = parseFiniteNumber(field, "topic " + std::to_string(alpha.size()) +
                                                  "'s alpha", reader.location());
    if (!(a > 0.0))
      failAt(reader.location(), "topic " + std::to_string(alpha.size()) + "'s alpha is " +
                                    std::string(field) + ", not above 0");
    alpha.push_back(a);
    if (alpha.size() > static_cast<std::size_t>(kMostTopics))
      failAt(reader.location(), "more than " + std::to_string(kMostTopics) + " topics");
  }
  if (alpha.empty()) failAt(reader.location(), "the #alpha line has no topic");
  return alpha;
}

double readBetaLine(GzipLineReader& reader) {
  const std::string line = nextHeaderLine(reader, "#beta line");
  const std::string prefix = "#beta : ";
  if (line.compare(0, prefix.size(), prefix) != 0)
    failAt(reader.location(), "expected \"#beta : \" and the beta");
  // The rest of the line is parsed whole, so a second field or a trailing space is refused here,
  // unlike on the #alpha line.
  const double beta =
      parseFiniteNumber(std::string_view(line).substr(prefix.size()), "the beta",
                        reader.location());
  if (!(beta > 0.0)) failAt(reader.location(), "the beta is not above 0");
  return beta;
}

// The words by MALLET's type index, and each one's count in each topic.
struct StateCounts {
  // An ordered map, since readMalletState walks it to lay out the vocabulary by ascending type
  // index, whatever the order of the tokens.
  std::map<long long, std::string> words;
  std::map<long long, std::vector<int>> counts;
  // The reverse of words, kept so that a word turning up under a second type index is found
  // without a search through all of words.
  std::map<std::string, long long> typeOfWord;
  MemoryBudget budget;
};

// The source is not read, so its spaces only add fields in the middle: "0 my file.txt 3 17 cat 2"
// splits into 7 fields, and counting from the end gives topic 2, word cat, type index 17 and
// position 3.
void addToken(const std::string& line, int K, StateCounts& state, const SourceLocation& where) {
  const std::vector<std::string_view> fields = splitAt(line, ' ');
  if (fields.size() < 6)
    failAt(where, "expected \"doc source pos typeindex type topic\" but found " +
                      std::to_string(fields.size()) + " fields");
  const std::size_t n = fields.size();
  // The document and the position are parsed for the check alone; their values are not kept.
  parseWholeNumber(fields[0], 0, LLONG_MAX, "the document", where);
  parseWholeNumber(fields[n - 4], 0, LLONG_MAX, "the position", where);
  const long long type = parseWholeNumber(fields[n - 3], 0, INT_MAX, "the type index", where);
  const std::string word(fields[n - 2]);
  const long long topic = parseWholeNumber(fields[n - 1], 0, K - 1, "the topic", where);
  if (word.empty()) failAt(where, "the type (word) is empty");
  const auto known = state.words.find(type);
  if (known == state.words.end()) {
    // Index and word must pair one to one. A new index with a word already known is refused here,
    // a known index with another word in the branch below.
    const auto other = state.typeOfWord.find(word);
    if (other != state.typeOfWord.end())
      failAt(where, "the word \"" + word + "\" has type index " + std::to_string(type) +
                        " here but " + std::to_string(other->second) + " before");
    state.words.emplace(type, word);
    state.typeOfWord.emplace(word, type);
    // Comes before the new word's K counts are allocated, so that a model too large is refused
    // first.
    checkPeerModelSize(static_cast<long long>(state.words.size()), K, state.budget, where);
    state.counts.emplace(type, std::vector<int>(static_cast<std::size_t>(K), 0));
  } else if (known->second != word) {
    failAt(where, "type index " + std::to_string(type) + " is \"" + word + "\" here but \"" +
                      known->second + "\" before");
  }
  int& count = state.counts[type][static_cast<std::size_t>(topic)];
  // Checked before the increment, as overflow of a signed int is undefined.
  if (count == INT_MAX) failAt(where, "more than 2^31-1 tokens of one word in one topic");
  ++count;
}

}  // namespace

PeerTopics readMalletState(const std::string& path) {
  GzipLineReader reader(path);
  std::string line;
  if (!reader.next(line)) failAt(reader.location(), "is empty: no MALLET state");
  if (line != kFirstLine)
    failAt(reader.location(), std::string("is no MALLET state (--output-state): its first "
                                          "line is not \"") + kFirstLine + "\"");
  PeerTopics topics;
  topics.path = path;
  topics.alpha = readAlphaLine(reader);
  topics.beta = readBetaLine(reader);
  topics.topics = static_cast<int>(topics.alpha->size());
  StateCounts state;
  while (reader.next(line)) addToken(line, topics.topics, state, reader.location());
  if (state.words.empty()) failAt(reader.location(), "holds no token");
  const std::size_t K = static_cast<std::size_t>(topics.topics);
  // Appends a row of K weights a word, the layout wordDistributions relies on: topic t of the w-th
  // word stands at w * K + t. A count of 3 with beta 0.01 gives 3.01, and a count of 0 gives beta
  // itself.
  for (const auto& [type, word] : state.words) {
    topics.vocabulary.push_back(word);
    for (std::size_t t = 0; t < K; ++t)
      topics.weights.push_back(static_cast<double>(state.counts[type][t]) + *topics.beta);
  }
  return topics;
}

}  // namespace velmora::cli
