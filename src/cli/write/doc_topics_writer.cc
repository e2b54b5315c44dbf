#include "cli/write/doc_topics_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cli/write/csv_field.h"
#include "cli/write/text_file.h"

namespace velmora::cli {
namespace {

std::size_t topicTotal(const ModelSetup& setup) {
  std::size_t NT = 0;
  for (int topics : setup.classTopics) NT += static_cast<std::size_t>(topics);
  return NT;
}

std::string documentFields(const LabelledCorpus& corpus, const ModelSetup& setup,
                           std::size_t d) {
  return csvField(corpus.documents[d].name) + "," +
         csvField(setup.classNames[static_cast<std::size_t>(setup.docClass[d])]);
}

std::string proportion(double value) {
  char number[32];
  std::snprintf(number, sizeof number, "%.6f", value);
  return number;
}

bool hasNoProportions(const std::vector<double>& means) {
  return std::any_of(means.begin(), means.end(), [](double p) { return !std::isfinite(p); });
}

// The topics the sparse form keeps, by falling proportion.
std::vector<std::size_t> keptTopics(const std::vector<double>& means, const SparseTopics& keep) {
  std::vector<std::size_t> topics;
  for (std::size_t t = 0; t < means.size(); ++t)
    if (means[t] > 0.0 && means[t] >= keep.threshold) topics.push_back(t);
  std::stable_sort(topics.begin(), topics.end(),
                   [&means](std::size_t a, std::size_t b) { return means[a] > means[b]; });
  if (keep.maxTopics > 0 && topics.size() > static_cast<std::size_t>(keep.maxTopics))
    topics.resize(static_cast<std::size_t>(keep.maxTopics));
  return topics;
}

// The share alpha alone gives each topic of a document of this class and
// length, summed over the samples and divided as its proportions are.
void priorShares(const std::vector<double>& alpha, int length, int samplesSummed,
                 std::vector<double>& shares) {
  double alphaSum = 0.0;
  for (double a : alpha) alphaSum += a;
  const double denominator = alphaSum + length;
  for (std::size_t t = 0; t < alpha.size(); ++t) {
    const double share = (0 + alpha[t]) / denominator;
    double sum = 0.0;
    for (int s = 0; s < samplesSummed; ++s) sum += share;
    shares[t] = sum / static_cast<double>(samplesSummed);
  }
}

// The topics whose proportion is above its share, by falling proportion
// (equal ones by topic number), as keptTopics orders them.
std::vector<std::size_t> topicsAbove(const std::vector<double>& means,
                                     const std::vector<double>& shares) {
  std::vector<std::size_t> topics;
  for (std::size_t t = 0; t < means.size(); ++t)
    if (means[t] > shares[t] && means[t] > 0.0) topics.push_back(t);
  std::stable_sort(topics.begin(), topics.end(),
                   [&means](std::size_t a, std::size_t b) { return means[a] > means[b]; });
  return topics;
}

}  // namespace

void writeDocTopicsFile(const std::string& path,
                        const TopicSamples& theta,
                        const LabelledCorpus& corpus, const ModelSetup& setup) {
  const std::size_t NT = topicTotal(setup);
  const std::size_t ND = corpus.documents.size();
  const std::vector<int> block = blockOfTopics(setup.classTopics);
  TextFileStream file(path);
  std::string row = "document,class";
  for (std::size_t t = 0; t < NT; ++t) {
    const std::size_t b = static_cast<std::size_t>(block[t]);
    row += "," + csvField("topic" + std::to_string(t + 1) + " block" + std::to_string(b) + " " +
                          setup.classNames[b]);
  }
  file.write(row + "\n");
  TopicSamples::MeanRows thetaRows = theta.meanRows();
  std::vector<double> means(NT);
  for (std::size_t d = 0; d < ND; ++d) {
    thetaRows.row(d, means);
    row = documentFields(corpus, setup, d);
    // A document whose proportions rest on a NaN alpha (a class
    // without tokens) has none: NA, as R and pandas read a missing value.
    for (double mean : means) row += std::isfinite(mean) ? "," + proportion(mean) : ",NA";
    file.write(row + "\n");
  }
  file.close();
}

void writeSparseDocTopicsFile(const std::string& path,
                              const TopicSamples& theta,
                              const LabelledCorpus& corpus, const ModelSetup& setup,
                              const SparseTopics& keep) {
  const std::size_t ND = corpus.documents.size();
  TextFileStream file(path);
  file.write("document,class,topic,proportion\n");
  TopicSamples::MeanRows thetaRows = theta.meanRows();
  std::vector<double> means(topicTotal(setup));
  for (std::size_t d = 0; d < ND; ++d) {
    thetaRows.row(d, means);
    const std::string fields = documentFields(corpus, setup, d);
    if (hasNoProportions(means)) {
      file.write(fields + ",NA,NA\n");
      continue;
    }
    std::string rows;
    for (std::size_t t : keptTopics(means, keep))
      rows += fields + "," + std::to_string(t + 1) + "," + proportion(means[t]) + "\n";
    file.write(rows);
  }
  file.close();
}

void writeDocTopicsWithTokensFile(const std::string& path,
                                  const TopicSamples& theta,
                                  const LabelledCorpus& corpus, const ModelSetup& setup,
                                  const std::vector<std::vector<double>>& classAlpha,
                                  int samplesSummed) {
  const std::size_t ND = corpus.documents.size();
  std::vector<int> length(ND, 0);
  for (int d : corpus.tokenDoc) length[static_cast<std::size_t>(d)] += 1;
  TextFileStream file(path);
  file.write("document,class,topic,proportion\n");
  TopicSamples::MeanRows thetaRows = theta.meanRows();
  std::vector<double> means(topicTotal(setup));
  std::vector<double> shares(means.size());
  int sharesClass = -1;
  int sharesLength = -1;
  for (std::size_t d = 0; d < ND; ++d) {
    thetaRows.row(d, means);
    const std::string fields = documentFields(corpus, setup, d);
    if (hasNoProportions(means)) {
      file.write(fields + ",NA,NA\n");
      continue;
    }
    // Documents of the class and length of the one before share its shares.
    const int c = setup.docClass[d];
    if (c != sharesClass || length[d] != sharesLength) {
      priorShares(classAlpha[static_cast<std::size_t>(c)], length[d], samplesSummed, shares);
      sharesClass = c;
      sharesLength = length[d];
    }
    std::string rows;
    for (std::size_t t : topicsAbove(means, shares))
      rows += fields + "," + std::to_string(t + 1) + "," + proportion(means[t]) + "\n";
    file.write(rows);
  }
  file.close();
}

}  // namespace velmora::cli
