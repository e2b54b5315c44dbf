#include "report/topic_shares.h"

#include <numeric>

namespace velmora::report {

std::vector<double> topicTokens(const std::vector<double>& thetaMean,
                                const std::vector<std::int64_t>& documentLength,
                                std::size_t NT) {
  const std::size_t ND = documentLength.size();
  std::vector<double> tokens(NT, 0.0);
  for (std::size_t t = 0; t < NT; ++t)
    for (std::size_t d = 0; d < ND; ++d)
      tokens[t] += thetaMean[t * ND + d] * static_cast<double>(documentLength[d]);
  return tokens;
}

std::vector<double> topicShares(const std::vector<double>& tokens) {
  const double total = std::accumulate(tokens.begin(), tokens.end(), 0.0);
  std::vector<double> shares(tokens.size(), 1.0 / static_cast<double>(tokens.size()));
  if (total > 0.0)
    for (std::size_t t = 0; t < tokens.size(); ++t) shares[t] = tokens[t] / total;
  return shares;
}

std::vector<std::vector<double>> classTopicMeans(const std::vector<double>& thetaMean,
                                                 const std::vector<int>& documentClass,
                                                 std::size_t NC, std::size_t NT) {
  const std::size_t ND = documentClass.size();
  std::vector<std::size_t> documents(NC, 0);
  for (int c : documentClass) ++documents[static_cast<std::size_t>(c)];
  std::vector<std::vector<double>> means(NC);
  for (std::size_t c = 0; c < NC; ++c)
    if (documents[c] > 0) means[c].assign(NT, 0.0);
  for (std::size_t t = 0; t < NT; ++t)
    for (std::size_t d = 0; d < ND; ++d)
      means[static_cast<std::size_t>(documentClass[d])][t] += thetaMean[t * ND + d];
  for (std::size_t c = 0; c < NC; ++c)
    for (double& mean : means[c]) mean /= static_cast<double>(documents[c]);
  return means;
}

}  // namespace velmora::report
