#include "report/topic_shares.h"

#include <numeric>

namespace velmora::report {
namespace {

// The documents' rows of the ND-by-NT column-major thetaMean, in turn.
template <typename Visit>
void eachRow(const std::vector<double>& thetaMean, std::size_t ND, std::size_t NT, Visit visit) {
  std::vector<double> row(NT);
  for (std::size_t d = 0; d < ND; ++d) {
    for (std::size_t t = 0; t < NT; ++t) row[t] = thetaMean[t * ND + d];
    visit(d, row);
  }
}

}  // namespace

DocumentTotals::DocumentTotals(const std::vector<std::int64_t>& documentLength,
                               const std::vector<int>& documentClass, std::size_t NC,
                               std::size_t NT)
    : documentLength_(documentLength), documentClass_(documentClass), tokens_(NT, 0.0),
      documents_(NC, 0), classSums_(NC) {
  for (int c : documentClass) ++documents_[static_cast<std::size_t>(c)];
  for (std::size_t c = 0; c < NC; ++c)
    if (documents_[c] > 0) classSums_[c].assign(NT, 0.0);
}

void DocumentTotals::add(std::size_t d, const std::vector<double>& row) {
  const double length = static_cast<double>(documentLength_[d]);
  std::vector<double>& sums = classSums_[static_cast<std::size_t>(documentClass_[d])];
  for (std::size_t t = 0; t < tokens_.size(); ++t) {
    tokens_[t] += row[t] * length;
    sums[t] += row[t];
  }
}

std::vector<std::vector<double>> DocumentTotals::classMeans() const {
  std::vector<std::vector<double>> means = classSums_;
  for (std::size_t c = 0; c < means.size(); ++c)
    for (double& mean : means[c]) mean /= static_cast<double>(documents_[c]);
  return means;
}

std::vector<double> topicTokens(const std::vector<double>& thetaMean,
                                const std::vector<std::int64_t>& documentLength,
                                std::size_t NT) {
  const std::size_t ND = documentLength.size();
  const std::vector<int> oneClass(ND, 0);
  DocumentTotals totals(documentLength, oneClass, 1, NT);
  eachRow(thetaMean, ND, NT, [&](std::size_t d, const std::vector<double>& row) {
    totals.add(d, row);
  });
  return totals.tokens();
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
  const std::vector<std::int64_t> noLengths(ND, 0);
  DocumentTotals totals(noLengths, documentClass, NC, NT);
  eachRow(thetaMean, ND, NT, [&](std::size_t d, const std::vector<double>& row) {
    totals.add(d, row);
  });
  return totals.classMeans();
}

}  // namespace velmora::report
