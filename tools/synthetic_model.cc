#include "synthetic_model.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>

namespace velmora::tools {
namespace {

constexpr double kBeta = 0.01;
constexpr double kAlpha = 0.1;

class Draws {
 public:
  explicit Draws(std::uint64_t seed) : engine_(seed) {}
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }

 private:
  std::mt19937_64 engine_;
};

const char* const kHostileWords[] = {"</script><b>bold</b>", "na\xC3\xAFve", "a&amp;b", "\"quoted\"",
                                     "\xE6\x97\xA5\xE6\x9C\xAC"};

std::vector<std::string> vocabulary(const SyntheticModelOptions& options) {
  std::vector<std::string> words;
  for (int w = 0; w < options.NW; ++w) words.push_back("w" + std::to_string(w));
  if (options.hostileText)
    for (std::size_t i = 0; i < std::size(kHostileWords) && i < words.size(); ++i)
      words[i] = kHostileWords[i];
  return words;
}

// Each topic's base counts over its support: distinct words, Zipf weights.
struct PlantedTopic {
  std::vector<int> word;
  std::vector<double> count;
};

std::vector<PlantedTopic> plantTopics(const SyntheticModelOptions& options, std::size_t NT,
                                      Draws& draws) {
  const int support = std::min(options.supportWords, options.NW);
  std::vector<char> taken(static_cast<std::size_t>(options.NW), 0);
  std::vector<PlantedTopic> topics(NT);
  for (PlantedTopic& topic : topics) {
    while (static_cast<int>(topic.word.size()) < support) {
      const int w = draws.below(options.NW);
      if (taken[static_cast<std::size_t>(w)]) continue;
      taken[static_cast<std::size_t>(w)] = 1;
      topic.word.push_back(w);
    }
    for (int w : topic.word) taken[static_cast<std::size_t>(w)] = 0;
    std::sort(topic.word.begin(), topic.word.end());
    const double size = 200.0 + 4000.0 * draws.uniform();
    for (std::size_t r = 0; r < topic.word.size(); ++r)
      topic.count.push_back(std::floor(size * (0.5 + draws.uniform()) /
                                       static_cast<double>(1 + draws.below(support))));
  }
  return topics;
}

// The mean over NS samples of (n_tw + beta) / (n_t + NW beta), each sample
// moving some counts by one.
void fillPhiMean(report::ReportInputs& in, const std::vector<PlantedTopic>& topics,
                 const SyntheticModelOptions& options, Draws& draws) {
  const auto NW = static_cast<std::size_t>(options.NW);
  in.phiMean.assign(NW * topics.size(), 0.0);
  for (std::size_t t = 0; t < topics.size(); ++t) {
    double* column = in.phiMean.data() + t * NW;
    for (int s = 0; s < options.NS; ++s) {
      std::vector<double> count = topics[t].count;
      for (double& n : count) n = std::max(0.0, n + static_cast<double>(draws.below(3) - 1));
      const double total = std::accumulate(count.begin(), count.end(), 0.0);
      const double denominator = total + static_cast<double>(NW) * kBeta;
      std::vector<double> sample(NW, kBeta / denominator);
      for (std::size_t i = 0; i < count.size(); ++i)
        sample[static_cast<std::size_t>(topics[t].word[i])] = (count[i] + kBeta) / denominator;
      for (std::size_t w = 0; w < NW; ++w) column[w] += sample[w];
    }
    for (std::size_t w = 0; w < NW; ++w) column[w] /= static_cast<double>(options.NS);
  }
}

std::vector<int> openTopics(const std::vector<int>& classTopics, int c) {
  std::vector<int> open;
  int first = 0;
  for (int k = 0; k < static_cast<int>(classTopics.size()); ++k) {
    if (k == 0 || k == c)
      for (int t = first; t < first + classTopics[static_cast<std::size_t>(k)]; ++t) open.push_back(t);
    first += classTopics[static_cast<std::size_t>(k)];
  }
  return open;
}

// Documents of every class in turn, each mixing two or three of its open
// topics over an alpha floor on the others it may use.
void fillDocuments(report::ReportInputs& in, const SyntheticModelOptions& options,
                   std::size_t NT, Draws& draws) {
  const auto ND = static_cast<std::size_t>(options.ND);
  const int NC = static_cast<int>(options.classTopics.size());
  in.thetaMean.assign(ND * NT, 0.0);
  for (std::size_t d = 0; d < ND; ++d) {
    const int c = static_cast<int>(d % static_cast<std::size_t>(NC));
    in.documentClass.push_back(c);
    in.documentNames.push_back((options.hostileText && d == 1 ? "<i>doc</i> " : "doc ") +
                               std::to_string(d + 1));
    const std::int64_t length = 20 + draws.below(300);
    in.documentLength.push_back(length);
    const std::vector<int> open = openTopics(options.classTopics, c);
    std::vector<double> weight(open.size(), kAlpha);
    for (int k = 0; k < 3; ++k)
      weight[static_cast<std::size_t>(draws.below(static_cast<int>(open.size())))] +=
          static_cast<double>(length) * draws.uniform();
    const double total = std::accumulate(weight.begin(), weight.end(), 0.0);
    for (std::size_t i = 0; i < open.size(); ++i)
      in.thetaMean[static_cast<std::size_t>(open[i]) * ND + d] = weight[i] / total;
  }
}

report::Trace settlingTrace(int iterations, double start, double end, double pace) {
  report::Trace trace;
  for (int i = 0; i < iterations; ++i) {
    trace.iteration.push_back(i);
    trace.value.push_back(end + (start - end) * std::exp(-i / pace));
  }
  return trace;
}

void fillTraces(report::ReportInputs& in, const SyntheticModelOptions& options,
                double tokens) {
  in.loglik = settlingTrace(options.burnin, -9.0 * tokens, -6.5 * tokens, 25.0);
  in.beta = settlingTrace(options.burnin, kBeta, 0.05, 40.0);
  for (std::size_t c = 0; c < options.classTopics.size(); ++c)
    in.alphaSum.push_back(settlingTrace(options.burnin, 0.5, 1.0 + static_cast<double>(c), 60.0));
}

}  // namespace

report::ReportInputs syntheticModel(const SyntheticModelOptions& options) {
  Draws draws(options.seed);
  report::ReportInputs in;
  in.title = "Synthetic model";
  in.classTopics = options.classTopics;
  for (std::size_t c = 0; c < options.classTopics.size(); ++c)
    in.classNames.push_back(c == 0 ? "-" : "class " + std::to_string(c));
  const auto NT = static_cast<std::size_t>(
      std::accumulate(options.classTopics.begin(), options.classTopics.end(), 0));
  in.vocabulary = vocabulary(options);
  const std::vector<PlantedTopic> topics = plantTopics(options, NT, draws);
  fillPhiMean(in, topics, options, draws);
  in.wordCount.assign(static_cast<std::size_t>(options.NW), 0);
  for (const PlantedTopic& topic : topics)
    for (std::size_t i = 0; i < topic.word.size(); ++i)
      in.wordCount[static_cast<std::size_t>(topic.word[i])] += static_cast<std::int64_t>(topic.count[i]);
  fillDocuments(in, options, NT, draws);
  fillTraces(in, options,
             static_cast<double>(std::accumulate(in.wordCount.begin(), in.wordCount.end(),
                                                 std::int64_t{0})));
  if (options.coherence)
    for (std::size_t t = 0; t < NT; ++t) {
      in.coherenceUmass.push_back(-40.0 - 60.0 * draws.uniform());
      in.coherenceNpmi.push_back(-0.2 + 0.6 * draws.uniform());
    }
  in.runJson = R"({"velmora": "synthetic", "sizes": {"NT": )" + std::to_string(NT) +
               R"(}, "run": {"alpha": 0.1, "beta": 0.01, "burnin": )" +
               std::to_string(options.burnin) + R"(, "samples": )" + std::to_string(options.NS) +
               R"(, "seed": )" + std::to_string(options.seed) +
               R"(}, "timings": {"readSeconds": 0.1, "fitSeconds": 2.5, "writeSeconds": 0.2}})";
  return in;
}

}  // namespace velmora::tools
