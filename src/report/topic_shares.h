// What the documents' topic proportions say about the topics and classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora::report {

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
