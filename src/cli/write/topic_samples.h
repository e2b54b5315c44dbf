// PHI's or THETA's samples as a fit keeps them (every one, or their mean,
// dense and column-major; or the sparse sampler's sums of them,
// FitResults::sparseMean), read a part at a time by the outputs, so that
// none of them needs a whole dense copy: a sample's columns a block of
// topics at a time, the mean's columns one topic at a time, or the mean's
// rows. Every entry is the bits the dense samples give it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "sampler/api/fit.h"
#include "sampler/api/sparse_mean_reader.h"

namespace velmora::cli {

class TopicSamples {
 public:
  // PHI's samples (NW rows) and THETA's (ND rows); results must outlive
  // them and every reader made of them.
  static TopicSamples wordsOf(const FitResults& results, std::size_t NW);
  static TopicSamples docsOf(const FitResults& results, std::size_t ND);

  // The samples held: NS, 1 (the mean) or 0.
  std::size_t count() const;
  std::size_t rows() const { return rows_; }
  std::size_t topics() const { return topics_; }

  // Sample s's columns, in topic order.
  class Columns {
   public:
    // The next count topics' columns into out, column-major rows-by-count.
    void next(std::size_t count, double* out);

   private:
    friend class TopicSamples;
    const double* dense_ = nullptr;
    std::size_t rows_ = 0;
    std::size_t nextTopic_ = 0;
    std::unique_ptr<SparseMeanColumns> sparse_;
  };
  Columns columnsOf(std::size_t s) const;

  // The mean of the samples, each entry the samples summed in sample
  // order and divided by their number (cli/write/sample_means.h).
  class MeanColumns {
   public:
    // The next topic's column, rows() entries.
    void next(std::vector<double>& column);

   private:
    friend class TopicSamples;
    const TopicSamples* samples_ = nullptr;
    std::size_t nextTopic_ = 0;
    Columns columns_;
  };
  MeanColumns meanColumns() const;

  class MeanRows {
   public:
    // Row r's topics() entries.
    void row(std::size_t r, std::vector<double>& means);

   private:
    friend class TopicSamples;
    const TopicSamples* samples_ = nullptr;
    std::unique_ptr<SparseMeanRows> sparse_;
  };
  MeanRows meanRows() const;

  // The whole mean, column-major, for what needs all of it at once.
  std::vector<double> wholeMean() const;

 private:
  TopicSamples(const FitResults& results, MeanBlock block, std::size_t rows);

  const FitResults& results_;
  MeanBlock block_;
  const std::vector<std::vector<double>>& dense_;
  std::size_t rows_;
  std::size_t topics_;
};

}  // namespace velmora::cli
