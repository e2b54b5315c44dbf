#include "report/report_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <thread>

#include "report/classical_scaling.h"
#include "report/compact_numbers.h"
#include "report/document_list.h"
#include "report/input_checks.h"
#include "report/mean_reader.h"
#include "report/relevance.h"
#include "report/sparse_topics.h"
#include "report/topic_distances.h"
#include "report/topic_shares.h"
#include "report/word_weights.h"
#include "sampler/api/topic_blocks.h"

namespace velmora::report {
namespace {

// Keys in the order of report/SCHEMA.md.
using json = nlohmann::ordered_json;

constexpr int kFormatVersion = 1;
constexpr int kMostThreads = 8;

int threadsToUse(int threads) {
  if (threads > 0) return threads;
  const int processors = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(processors, 1, kMostThreads);
}

// What the computation of the topics gives the writers of the document.
struct TopicFacts {
  std::vector<int> block;
  std::vector<double> tokens;
  std::vector<double> share;
  std::vector<std::array<double, 2>> position;
  std::vector<std::vector<int>> candidates;  // vocabulary words
  std::vector<int> salientWords;             // vocabulary words
  std::vector<SparseTopic> sparse;
  std::vector<std::vector<double>> classMeans;  // NC, empty for a class without documents
  // The documents the browser lists, and each one's largest topics.
  std::vector<std::size_t> listed;
  std::vector<std::vector<TopicProportion>> listedTopics;
};

// By falling saliency, then falling count (a model of one topic makes
// every saliency 0), then word number.
std::vector<int> mostSalient(const std::vector<double>& saliency,
                             const std::vector<std::int64_t>& wordCount, std::size_t count) {
  std::vector<int> words(saliency.size());
  std::iota(words.begin(), words.end(), 0);
  const auto kept = static_cast<std::ptrdiff_t>(std::min(count, words.size()));
  std::partial_sort(words.begin(), words.begin() + kept, words.end(), [&](int a, int b) {
    const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
    if (saliency[i] != saliency[j]) return saliency[i] > saliency[j];
    if (wordCount[i] != wordCount[j]) return wordCount[i] > wordCount[j];
    return a < b;
  });
  words.resize(static_cast<std::size_t>(kept));
  return words;
}

// THETA's mean read a document at a time: the topics' tokens, the
// classes' means and the listed documents' largest topics.
void readDocuments(const ReportInputs& in, const ReportLimits& limits, MeanReader& means,
                   TopicFacts& facts) {
  const std::size_t ND = in.documentNames.size(), NT = facts.block.size();
  DocumentTotals totals(in.documentLength, in.documentClass, in.classTopics.size(), NT);
  facts.listed = evenlySpaced(ND, static_cast<std::size_t>(limits.documents));
  std::size_t nextListed = 0;
  std::vector<double> row;
  for (std::size_t d = 0; d < ND; ++d) {
    means.document(d, row);
    checkDocumentRow(row, NT, d);
    totals.add(d, row);
    if (nextListed < facts.listed.size() && facts.listed[nextListed] == d) {
      facts.listedTopics.push_back(
          largestTopicsOfRow(row, static_cast<std::size_t>(limits.topicsPerDocument)));
      ++nextListed;
    }
  }
  facts.tokens = totals.tokens();
  facts.classMeans = totals.classMeans();
}

// PHI's mean read a topic at a time, each kept as its words above its floor.
std::vector<SparseTopic> readTopics(std::size_t NW, std::size_t NT, MeanReader& means) {
  std::vector<SparseTopic> topics;
  topics.reserve(NT);
  std::vector<double> column;
  for (std::size_t t = 0; t < NT; ++t) {
    means.nextTopic(column);
    checkTopicColumn(column, NW, t);
    topics.push_back(sparseTopicOf(column.data(), NW));
  }
  return topics;
}

TopicFacts topicFacts(const ReportInputs& in, const ReportLimits& limits, int threads,
                      MeanReader& means, WordWeights& weights) {
  const std::size_t NW = in.vocabulary.size();
  TopicFacts facts;
  facts.block = blockOfTopics(in.classTopics);
  const std::size_t NT = facts.block.size();
  readDocuments(in, limits, means, facts);
  facts.share = topicShares(facts.tokens);
  facts.sparse = readTopics(NW, NT, means);
  const std::vector<SparseTopic>& topics = facts.sparse;
  facts.position = classicalScaling(jensenShannonMatrix(topics, NW, threadsToUse(threads)), NT);
  const RelevanceCandidates relevance(in.wordCount, limits.barWords);
  for (const SparseTopic& topic : topics) facts.candidates.push_back(relevance.of(topic));
  weights = wordWeights(topics, facts.share, in.wordCount);
  facts.salientWords =
      mostSalient(weights.saliency, in.wordCount, static_cast<std::size_t>(limits.barWords));
  return facts;
}

// The words the document refers to, in vocabulary order: each one's
// place in the words table, or -1.
std::vector<int> wordTable(const TopicFacts& facts, std::size_t NW) {
  std::vector<int> place(NW, -1);
  for (const std::vector<int>& words : facts.candidates)
    for (int w : words) place[static_cast<std::size_t>(w)] = 0;
  for (int w : facts.salientWords) place[static_cast<std::size_t>(w)] = 0;
  int next = 0;
  for (int& p : place)
    if (p == 0) p = next++;
  return place;
}

// Each table word's topics where it is most probable, beyond those where
// it is a candidate: at most limits.wordTopics of those where it is above
// the topic's floor and P(topic | word) is at least limits.wordTopicLeast,
// the largest first kept, listed by topic number with P(topic | word) in
// ten-thousandths (the shortest text of it that a circle can show). With
// the candidates and the floors they give the word's distribution over
// every topic, the rest of it spread thinly.
struct OtherTopics {
  std::vector<json> topic, weight;
};

constexpr double kWeightUnits = 10000.0;

struct WordInTopic {
  int topic;
  double weight;
};

std::vector<std::vector<WordInTopic>> aboveFloorElsewhere(const TopicFacts& facts,
                                                          const std::vector<int>& place,
                                                          const WordWeights& weights,
                                                          std::size_t words,
                                                          double least) {
  std::vector<std::vector<WordInTopic>> found(words);
  std::vector<char> candidate(place.size(), 0);
  for (std::size_t t = 0; t < facts.sparse.size(); ++t) {
    for (int w : facts.candidates[t]) candidate[static_cast<std::size_t>(w)] = 1;
    const SparseTopic& topic = facts.sparse[t];
    for (std::size_t i = 0; i < topic.word.size(); ++i) {
      const auto w = static_cast<std::size_t>(topic.word[i]);
      if (place[w] < 0 || candidate[w] || !(weights.marginal[w] > 0.0)) continue;
      const double weight = topic.probability[i] * facts.share[t] / weights.marginal[w];
      if (weight >= least)
        found[static_cast<std::size_t>(place[w])].push_back(
            {static_cast<int>(t), weight});
    }
    for (int w : facts.candidates[t]) candidate[static_cast<std::size_t>(w)] = 0;
  }
  return found;
}

OtherTopics otherTopicsOfWords(const TopicFacts& facts, const std::vector<int>& place,
                               const WordWeights& weights, std::size_t words,
                               const ReportLimits& limits) {
  std::vector<std::vector<WordInTopic>> found =
      aboveFloorElsewhere(facts, place, weights, words, limits.wordTopicLeast);
  OtherTopics other;
  other.topic.assign(words, json::array());
  other.weight.assign(words, json::array());
  const auto most = static_cast<std::size_t>(limits.wordTopics);
  for (std::size_t p = 0; p < words; ++p) {
    std::vector<WordInTopic>& list = found[p];
    if (list.size() > most) {
      std::partial_sort(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(most), list.end(),
                        [](const WordInTopic& a, const WordInTopic& b) {
                          return a.weight != b.weight ? a.weight > b.weight : a.topic < b.topic;
                        });
      list.resize(most);
      std::sort(list.begin(), list.end(),
                [](const WordInTopic& a, const WordInTopic& b) { return a.topic < b.topic; });
    }
    for (const WordInTopic& entry : list) {
      other.topic[p].push_back(entry.topic);
      other.weight[p].push_back(static_cast<std::int64_t>(std::llround(entry.weight * kWeightUnits)));
    }
  }
  return other;
}

json wordsJson(const ReportInputs& in, const WordWeights& weights, const TopicFacts& facts,
               const std::vector<int>& place, const ReportLimits& limits) {
  const int digits = limits.digits;
  json text = json::array(), count = json::array(), marginal = json::array();
  for (std::size_t w = 0; w < place.size(); ++w) {
    if (place[w] < 0) continue;
    text.push_back(in.vocabulary[w]);
    count.push_back(in.wordCount[w]);
    marginal.push_back(roundToDigits(weights.marginal[w], digits));
  }
  OtherTopics other = otherTopicsOfWords(facts, place, weights, text.size(), limits);
  return {{"text", text},
          {"count", count},
          {"marginal", marginal},
          {"topics", std::move(other.topic)},
          {"weight", std::move(other.weight)}};
}

json placesOf(const std::vector<int>& words, const std::vector<int>& place) {
  json places = json::array();
  for (int w : words) places.push_back(place[static_cast<std::size_t>(w)]);
  return places;
}

// A score to digits, or null where there is none or it is no number.
json scoreJson(const std::vector<double>& scores, std::size_t t, int digits) {
  if (scores.empty() || !std::isfinite(scores[t])) return json();
  return roundToDigits(scores[t], digits);
}

json coherenceJson(const ReportInputs& in, std::size_t t, int digits) {
  if (in.coherenceUmass.empty() && in.coherenceNpmi.empty()) return json();
  return {{"umass", scoreJson(in.coherenceUmass, t, digits)},
          {"npmi", scoreJson(in.coherenceNpmi, t, digits)}};
}

json topicsJson(const ReportInputs& in, const TopicFacts& facts, const std::vector<int>& place,
                int digits) {
  json topics = json::array();
  for (std::size_t t = 0; t < facts.block.size(); ++t) {
    json phi = json::array();
    for (int w : facts.candidates[t])
      phi.push_back(roundToDigits(probabilityIn(facts.sparse[t], w), digits));
    json topic = {{"block", facts.block[t]},
                  {"tokens", roundToDigits(facts.tokens[t], digits)},
                  {"share", roundToDigits(facts.share[t], digits)},
                  {"floor", roundToDigits(facts.sparse[t].floor, digits)},
                  {"x", roundToDigits(facts.position[t][0], digits)},
                  {"y", roundToDigits(facts.position[t][1], digits)},
                  {"coherence", coherenceJson(in, t, digits)},
                  {"words", placesOf(facts.candidates[t], place)},
                  {"phi", phi}};
    topics.push_back(topic);
  }
  return topics;
}

json classesJson(const ReportInputs& in) {
  const std::size_t NC = in.classTopics.size();
  std::vector<std::int64_t> documents(NC, 0), tokens(NC, 0);
  for (std::size_t d = 0; d < in.documentClass.size(); ++d) {
    const auto c = static_cast<std::size_t>(in.documentClass[d]);
    ++documents[c];
    tokens[c] += in.documentLength[d];
  }
  json classes = json::array();
  int firstTopic = 0;
  for (std::size_t c = 0; c < NC; ++c) {
    classes.push_back({{"label", in.classNames[c]},
                       {"topics", in.classTopics[c]},
                       {"firstTopic", firstTopic},
                       {"documents", documents[c]},
                       {"tokens", tokens[c]}});
    firstTopic += in.classTopics[c];
  }
  return classes;
}

json classMeansJson(const TopicFacts& facts, int digits) {
  json rows = json::array();
  for (const std::vector<double>& means : facts.classMeans)
    rows.push_back(means.empty() ? json() : json(roundAllToDigits(means, digits)));
  return rows;
}

json traceJson(const Trace& trace, const ReportLimits& limits) {
  if (trace.value.empty()) return json();
  json iteration = json::array(), value = json::array();
  for (std::size_t i :
       evenlySpaced(trace.value.size(), static_cast<std::size_t>(limits.tracePoints))) {
    iteration.push_back(trace.iteration[i]);
    value.push_back(roundToDigits(trace.value[i], limits.traceDigits));
  }
  return {{"iteration", iteration}, {"value", value}};
}

json tracesJson(const ReportInputs& in, const ReportLimits& limits) {
  json alphaSum;
  if (!in.alphaSum.empty()) {
    alphaSum = json::array();
    for (const Trace& trace : in.alphaSum) alphaSum.push_back(traceJson(trace, limits));
  }
  return {{"loglik", traceJson(in.loglik, limits)},
          {"beta", traceJson(in.beta, limits)},
          {"alphaSum", alphaSum}};
}

json documentsJson(const ReportInputs& in, const TopicFacts& facts, const ReportLimits& limits) {
  const std::size_t ND = in.documentNames.size();
  json name = json::array(), cls = json::array(), tokens = json::array(),
       topics = json::array(), proportions = json::array();
  for (std::size_t i = 0; i < facts.listed.size(); ++i) {
    const std::size_t d = facts.listed[i];
    name.push_back(in.documentNames[d]);
    cls.push_back(in.documentClass[d]);
    tokens.push_back(in.documentLength[d]);
    json t = json::array(), p = json::array();
    for (const TopicProportion& largest : facts.listedTopics[i]) {
      t.push_back(largest.topic);
      p.push_back(roundToDigits(largest.proportion, limits.digits));
    }
    topics.push_back(t);
    proportions.push_back(p);
  }
  return {{"total", ND},         {"name", name},     {"class", cls},
          {"tokens", tokens},    {"topics", topics}, {"proportions", proportions}};
}

}  // namespace

std::string reportJson(const ReportInputs& inputs, const ReportLimits& limits, int threads) {
  checkReportInputs(inputs, limits);
  const auto NT = static_cast<std::size_t>(
      std::accumulate(inputs.classTopics.begin(), inputs.classTopics.end(), 0L));
  WholeMeanReader means(inputs.phiMean, inputs.thetaMean, inputs.vocabulary.size(),
                        inputs.documentNames.size(), NT);
  return reportJson(inputs, means, limits, threads);
}

std::string reportJson(const ReportInputs& inputs, MeanReader& means, const ReportLimits& limits,
                       int threads) {
  checkReportInputsBesideMeans(inputs, limits);
  WordWeights weights;
  const TopicFacts facts = topicFacts(inputs, limits, threads, means, weights);
  const std::size_t NT = facts.block.size();
  const std::vector<int> place = wordTable(facts, inputs.vocabulary.size());
  const std::int64_t tokens =
      std::accumulate(inputs.wordCount.begin(), inputs.wordCount.end(), std::int64_t{0});
  const json report = {
      {"format", "velmora-report"},
      {"version", kFormatVersion},
      {"title", inputs.title},
      {"sizes", {{"NW", inputs.vocabulary.size()},
                 {"ND", inputs.documentNames.size()},
                 {"NT", NT},
                 {"NC", inputs.classTopics.size()},
                 {"tokens", tokens}}},
      {"barWords", limits.barWords},
      {"classes", classesJson(inputs)},
      {"topics", topicsJson(inputs, facts, place, limits.digits)},
      {"words", wordsJson(inputs, weights, facts, place, limits)},
      {"salientWords", placesOf(facts.salientWords, place)},
      {"classTopicMeans", classMeansJson(facts, limits.digits)},
      {"traces", tracesJson(inputs, limits)},
      {"documents", documentsJson(inputs, facts, limits)},
      {"run", inputs.runJson.empty() ? json() : json::parse(inputs.runJson)}};
  return report.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace velmora::report
