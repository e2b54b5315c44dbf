// The fitted model's posterior means as the report reads them, a part at a
// time, so that neither PHI nor THETA need be held whole: PHI a topic at a
// time, in topic order, and THETA a document at a time, in document order.
// Each is read once.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::report {

class MeanReader {
 public:
  virtual ~MeanReader() = default;
  // The next topic's word probabilities (NW entries), topics 0, 1, ... in
  // turn.
  virtual void nextTopic(std::vector<double>& column) = 0;
  // Document d's topic proportions (NT entries), documents 0, 1, ... in
  // turn.
  virtual void document(std::size_t d, std::vector<double>& row) = 0;
};

// The reader of ReportInputs::phiMean and thetaMean, held whole and
// column-major; they must outlive it.
class WholeMeanReader : public MeanReader {
 public:
  WholeMeanReader(const std::vector<double>& phiMean, const std::vector<double>& thetaMean,
                  std::size_t NW, std::size_t ND, std::size_t NT)
      : phiMean_(phiMean), thetaMean_(thetaMean), NW_(NW), ND_(ND), NT_(NT) {}

  void nextTopic(std::vector<double>& column) override {
    const auto first = phiMean_.begin() + static_cast<std::ptrdiff_t>(nextTopic_ * NW_);
    column.assign(first, first + static_cast<std::ptrdiff_t>(NW_));
    ++nextTopic_;
  }
  void document(std::size_t d, std::vector<double>& row) override {
    row.resize(NT_);
    for (std::size_t t = 0; t < NT_; ++t) row[t] = thetaMean_[t * ND_ + d];
  }

 private:
  const std::vector<double>& phiMean_;
  const std::vector<double>& thetaMean_;
  std::size_t NW_, ND_, NT_;
  std::size_t nextTopic_ = 0;
};

}  // namespace velmora::report
