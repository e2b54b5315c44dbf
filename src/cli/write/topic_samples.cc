/*
 * Gives the outputs one way to read samples or their mean, whether the fit kept dense matrices or
 * sparse sums. Each reader either walks the dense storage directly or passes the request to a
 * sparse reader, as sparseMean decides. Column readers keep their place and move forward only, so
 * going back to an earlier topic takes a new reader. The row reader can be asked for rows by
 * number.
 */
#include "cli/write/topic_samples.h"

#include <algorithm>

#include "cli/write/sample_means.h"

namespace velmora::cli {

TopicSamples::TopicSamples(const FitResults& results, MeanBlock block, std::size_t rows)
    : results_(results), block_(block),
      dense_(block == MeanBlock::kWords ? results.wordTopicSamples : results.docTopicSamples),
      rows_(rows), topics_(static_cast<std::size_t>(results.NT)) {}

TopicSamples TopicSamples::wordsOf(const FitResults& results, std::size_t NW) {
  return TopicSamples(results, MeanBlock::kWords, NW);
}

TopicSamples TopicSamples::docsOf(const FitResults& results, std::size_t ND) {
  return TopicSamples(results, MeanBlock::kDocs, ND);
}

// The sparse sums count as a single sample, their mean.
std::size_t TopicSamples::count() const { return results_.sparseMean ? 1 : dense_.size(); }

// For dense samples s must be below count(); with sparse sums it is ignored, as there is only one
// sample.
TopicSamples::Columns TopicSamples::columnsOf(std::size_t s) const {
  Columns columns;
  columns.rows_ = rows_;
  if (results_.sparseMean)
    columns.sparse_ =
        std::make_unique<SparseMeanColumns>(results_.meanSums, results_.meanSamples, block_);
  else
    columns.dense_ = dense_[s].data();
  return columns;
}

void TopicSamples::Columns::next(std::size_t count, double* out) {
  if (sparse_ != nullptr) {
    sparse_->next(static_cast<int>(count), out);
    return;
  }
  // A topic's column starts at topic times rows: with 3 rows and nextTopic_ 2, at entry 6. Nothing
  // checks the end, so the caller must not ask for more topics than are left.
  const double* first = dense_ + nextTopic_ * rows_;
  std::copy(first, first + count * rows_, out);
  nextTopic_ += count;
}

TopicSamples::MeanColumns TopicSamples::meanColumns() const {
  MeanColumns columns;
  // The reader points back to this object, so the TopicSamples must outlive it and stay where it
  // is.
  columns.samples_ = this;
  if (results_.sparseMean) columns.columns_ = columnsOf(0);
  return columns;
}

void TopicSamples::MeanColumns::next(std::vector<double>& column) {
  const std::size_t rows = samples_->rows_;
  if (samples_->results_.sparseMean) {
    // The mean of the one sample that the sums give: each entry 0.0 plus
    // it, divided by 1, as meanOfSamples forms it.
    column.resize(rows);
    columns_.next(1, column.data());
    for (double& entry : column) entry = (0.0 + entry) / 1.0;
  } else {
    // Averages the same stretch of every dense sample; at least one sample must be there.
    column = meanOfSamples(samples_->dense_, nextTopic_ * rows, rows);
  }
  ++nextTopic_;
}

TopicSamples::MeanRows TopicSamples::meanRows() const {
  MeanRows rows;
  rows.samples_ = this;
  if (results_.sparseMean)
    rows.sparse_ = std::make_unique<SparseMeanRows>(results_.meanSums, results_.meanSamples, block_);
  return rows;
}

void TopicSamples::MeanRows::row(std::size_t r, std::vector<double>& means) {
  const std::size_t NT = samples_->topics_;
  means.resize(NT);
  if (sparse_ != nullptr) {
    sparse_->row(static_cast<int>(r), means.data());
    // Adding 0.0 turns a negative zero into a positive one, as a sum started from 0.0 does, so the
    // sparse and dense paths agree to the bit.
    for (double& entry : means) entry = (0.0 + entry) / 1.0;
    return;
  }
  const std::vector<std::vector<double>>& samples = samples_->dense_;
  const std::size_t rows = samples_->rows_;
  const double count = static_cast<double>(samples.size());
  for (std::size_t t = 0; t < NT; ++t) {
    double mean = 0.0;
    // Row r's entries lie rows apart: with 3 rows, topic 2 and row 1 are at entry 7. Samples are
    // added in stored order because another order could round differently.
    for (const std::vector<double>& sample : samples) mean += sample[t * rows + r];
    means[t] = mean / count;
  }
}

std::vector<double> TopicSamples::wholeMean() const {
  // Without this check dense_[0] would be read from an empty vector, and meanOfSamples needs at
  // least one sample.
  if (count() == 0) return {};
  if (!results_.sparseMean) return meanOfSamples(dense_, 0, dense_[0].size());
  std::vector<double> mean(rows_ * topics_);
  MeanColumns columns = meanColumns();
  std::vector<double> column;
  for (std::size_t t = 0; t < topics_; ++t) {
    columns.next(column);
    // Columns arrive in topic order, so topic t fills the entries from t * rows_ on.
    std::copy(column.begin(), column.end(), mean.begin() + static_cast<std::ptrdiff_t>(t * rows_));
  }
  return mean;
}

}  // namespace velmora::cli
