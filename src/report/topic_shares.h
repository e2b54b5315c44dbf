// What the documents' topic proportions say about the topics and classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::report {

// Each topic's estimated tokens and each class's summed proportions, from
// the documents' rows of THETA's mean added in document order, so that
// THETA need not be held whole. Every sum is over the documents in order.
class DocumentTotals {
 public:
  // documentLength and documentClass (ND each, classes below NC) must
  // outlive the totals.
  DocumentTotals(const std::vector<std::int64_t>& documentLength,
                 const std::vector<int>& documentClass, std::size_t NC, std::size_t NT);
  // Document d's NT proportions.
  void add(std::size_t d, const std::vector<double>& row);

  // As topicTokens and classTopicMeans give them, once every document is in.
  const std::vector<double>& tokens() const { return tokens_; }
  std::vector<std::vector<double>> classMeans() const;

 private:
  const std::vector<std::int64_t>& documentLength_;
  const std::vector<int>& documentClass_;
  std::vector<double> tokens_;
  std::vector<std::size_t> documents_;
  std::vector<std::vector<double>> classSums_;
};

// Each topic's estimated tokens, sum over documents of theta_dt times the
// document's length. thetaMean is ND-by-NT, column-major.
std::vector<double> topicTokens(const std::vector<double>& thetaMean,
                                const std::vector<std::int64_t>& documentLength,
                                std::size_t NT);

// Each topic's share of the estimated tokens; equal shares where there are
// no tokens at all.
std::vector<double> topicShares(const std::vector<double>& tokens);

// Each class's mean topic proportions over its documents (NT entries), or
// an empty vector for a class without documents.
std::vector<std::vector<double>> classTopicMeans(const std::vector<double>& thetaMean,
                                                 const std::vector<int>& documentClass,
                                                 std::size_t NC, std::size_t NT);

}  // namespace velmora::report
