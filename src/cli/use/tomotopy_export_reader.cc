// The plain export of a tomotopy LDA model (its binary file is tomotopy's
// own): tab-separated lines
//   alpha<TAB>a_0<TAB>...<TAB>a_K-1     each topic's alpha
//   eta<TAB>e                           the word prior
//   words<TAB>NW                        the number of word lines after it
//   WORD<TAB>p_0<TAB>...<TAB>p_K-1      NW lines: the word's probability in
//                                       each topic
// as the lines of Python in docs/fit_quality.md write it from a saved
// model. tomotopy keeps its probabilities in single precision, so each
// topic's column must sum to 1 within 1e-3 and is divided by its sum.
#include <climits>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/read/gzip_line_reader.h"
#include "cli/use/peer_fields.h"
#include "cli/use/peer_model.h"

namespace velmora::cli {
namespace {

// An alpha line with more fields than this is refused, which also keeps the later cast of K to int
// in range.
constexpr int kMostTopics = 1 << 20;
// Allowed on either side of 1: a column summing to 0.9995 passes, one summing to 0.998 is refused.
constexpr double kColumnSumSlack = 1e-3;

// Reads the next line and demands that it starts with key and has at least one value after it. The
// returned fields are views into line, so the caller owns that string and must neither change nor
// drop it while it uses them.
std::vector<std::string_view> headerLine(GzipLineReader& reader, std::string& line,
                                         const std::string& key) {
  if (!reader.next(line))
    failAt(reader.location(), "ends before its \"" + key + "\" line: the file is cut short");
  std::vector<std::string_view> fields = splitAt(line, '\t');
  if (fields[0] != key || fields.size() < 2)
    failAt(reader.location(), "expected \"" + key + "<TAB>...\" (the tomotopy export of "
                              "docs/fit_quality.md)");
  return fields;
}

// The number of values here fixes K for the rest of the file. headerLine has already refused a
// line without values, so K is at least 1.
std::vector<double> readAlpha(GzipLineReader& reader) {
  std::string line;
  const std::vector<std::string_view> fields = headerLine(reader, line, "alpha");
  if (fields.size() - 1 > static_cast<std::size_t>(kMostTopics))
    failAt(reader.location(), "more than " + std::to_string(kMostTopics) + " topics");
  std::vector<double> alpha;
  for (std::size_t f = 1; f < fields.size(); ++f) {
    const std::string what = "topic " + std::to_string(f - 1) + "'s alpha";
    alpha.push_back(parseFiniteNumber(fields[f], what, reader.location()));
    // Written as a negation so that a NaN would fail too, not just 0 and negative values.
    if (!(alpha.back() > 0.0)) failAt(reader.location(), what + " is not above 0");
  }
  return alpha;
}

double readEta(GzipLineReader& reader) {
  std::string line;
  const std::vector<std::string_view> fields = headerLine(reader, line, "eta");
  if (fields.size() != 2) failAt(reader.location(), "expected \"eta<TAB>e\"");
  const double eta = parseFiniteNumber(fields[1], "eta", reader.location());
  if (!(eta > 0.0)) failAt(reader.location(), "eta is not above 0");
  return eta;
}

// The upper bound keeps NW * K within an int: with K = 100 at most 21474836 words are accepted. K
// must not be 0, which readAlpha ensures.
long long readWordCount(GzipLineReader& reader, std::size_t K) {
  std::string line;
  const std::vector<std::string_view> fields = headerLine(reader, line, "words");
  if (fields.size() != 2) failAt(reader.location(), "expected \"words<TAB>NW\"");
  return parseWholeNumber(fields[1], 1, INT_MAX / static_cast<long long>(K), "the word count",
                          reader.location());
}

void checkColumnSums(const PeerTopics& topics) {
  const std::size_t K = static_cast<std::size_t>(topics.topics);
  std::vector<double> sum(K, 0.0);
  for (std::size_t i = 0; i < topics.weights.size(); ++i) sum[i % K] += topics.weights[i];
  for (std::size_t t = 0; t < K; ++t)
    if (!(std::fabs(sum[t] - 1.0) <= kColumnSumSlack))
      failAt({topics.path, 0}, "topic " + std::to_string(t) + "'s probabilities sum to " +
                                   std::to_string(sum[t]) + ", not 1: the export is damaged");
}

}  // namespace

// The header calls must keep the file's order, since each consumes the next line. K comes from the
// alpha line and is needed to bound the word count and to split every word line.
PeerTopics readTomotopyExport(const std::string& path) {
  GzipLineReader reader(path);
  PeerTopics topics;
  topics.path = path;
  topics.alpha = readAlpha(reader);
  topics.topics = static_cast<int>(topics.alpha->size());
  topics.beta = readEta(reader);
  const std::size_t K = topics.alpha->size();
  const long long NW = readWordCount(reader, K);
  // Done before the loop, so that a size refused here costs no storage of words or weights.
  checkPeerModelSize(NW, static_cast<long long>(K), MemoryBudget(), reader.location());
  std::unordered_set<std::string> seen;
  std::string line;
  while (reader.next(line)) {
    const SourceLocation where = reader.location();
    const std::vector<std::string_view> fields = splitAt(line, '\t');
    if (fields.size() != K + 1)
      failAt(where, "expected a word and " + std::to_string(K) + " probabilities but found " +
                        std::to_string(fields.size()) + " fields");
    // An owned copy, because fields point into line, which the next read overwrites.
    std::string word(fields[0]);
    if (word.empty()) failAt(where, "the word is empty");
    // The set keeps its own copy of the word, so word can still be moved into the vocabulary
    // below.
    if (!seen.insert(word).second) failAt(where, "the word \"" + word + "\" comes twice");
    // The vocabulary holds the words accepted so far, so the first surplus line is refused before
    // its probabilities are stored.
    if (static_cast<long long>(topics.vocabulary.size()) == NW)
      failAt(where, "more word lines than the " + std::to_string(NW) + " of the words line");
    // Field 0 is the word, so topic t is field t + 1. Appending in this order puts word w, topic t
    // at w * K + t.
    for (std::size_t t = 1; t <= K; ++t) {
      const double p = parseFiniteNumber(fields[t], "the probability", where);
      if (!(p > 0.0)) failAt(where, "the probability " + std::string(fields[t]) +
                                        " is not above 0 (tomotopy smooths by eta)");
      topics.weights.push_back(p);
    }
    topics.vocabulary.push_back(std::move(word));
  }
  // Surplus lines were refused in the loop, so a mismatch here means too few.
  if (static_cast<long long>(topics.vocabulary.size()) != NW)
    failAt(reader.location(), "holds " + std::to_string(topics.vocabulary.size()) +
                                  " word lines, not the " + std::to_string(NW) +
                                  " of its words line: the file is cut short");
  // Column sums mean something only once all NW rows are in.
  checkColumnSums(topics);
  return topics;
}

}  // namespace velmora::cli
