// The mean of the sparse sampler's samples, read from their sums
// (sparse_sample_sums.h) a part at a time, never whole: the columns of
// PHI or THETA a block of topics at a time, in topic order, or one row of
// them. Every entry is the very bits SparseSampleSums::writeMean gives it.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "sampler/api/sparse_sample_sums.h"

namespace velmora {

// Which of the two blocks a reader reads: PHI's NW rows (words) or
// THETA's ND rows (documents), each of NT topics.
enum class MeanBlock { kWords, kDocs };

// The columns of one block, in topic order.
class SparseMeanColumns {
 public:
  // The mean of NS samples; sums must outlive the reader.
  SparseMeanColumns(const SparseSampleSums& sums, int NS, MeanBlock block);

  int rows() const;
  int topics() const;
  // Topics next() has not given yet.
  int topicsLeft() const { return topics() - nextTopic_; }
  // The next count topics' columns (count at most topicsLeft()), into out,
  // column-major rows()-by-count.
  void next(int count, double* out);

 private:
  void fillBackground(int first, int count, double* out);

  const SparseSampleSums& sums_;
  double count_;
  MeanBlock block_;
  int nextTopic_ = 0;
  // Each row's first entry not yet given.
  std::vector<std::int32_t> cursor_;
  // Documents of one class and one denominator share their background:
  // each document's group, and each group's document.
  std::vector<std::int32_t> docGroup_;
  std::vector<std::int32_t> groupDoc_;
  std::vector<double> groupBackground_;
};

// One row at a time of one block, rows in any order.
class SparseMeanRows {
 public:
  SparseMeanRows(const SparseSampleSums& sums, int NS, MeanBlock block);
  // Row r's NT entries, into out.
  void row(int r, double* out);

 private:
  const SparseSampleSums& sums_;
  double count_;
  MeanBlock block_;
  // The background of the document last read, kept while the next is of
  // its class and denominator.
  std::vector<double> background_;
  int lastClass_ = -1;
  double lastDenominator_ = 0.0;
};

}  // namespace velmora
