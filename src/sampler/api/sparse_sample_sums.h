// The running sums of the sparse sampler's samples, for the mean of
// FitResults, in memory proportional to the non-zero counts rather than to
// NW*NT and ND*NT. They give the very bits of the dense sums: each entry
// is the sum, in sample order, of its estimates, which for an entry whose
// count has been 0 in every sample so far is a sum of one value a sample
// that the background gives (the words' from the topic totals, a
// document's from its class's alpha and its length, which stay as they
// are once the burn-in is over). So only the entries that ever had a count
// are held, with their sums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sampler/api/sample_counts.h"
#include "sampler/api/velmora.h"

namespace velmora {

class SparseSampleSums {
 public:
  // The sums of the samples so far and this one, in sample order.
  void add(const SampleCounts& counts);
  int stored() const { return stored_; }

  // The mean of NS samples (the ones never stored count as zeros): every
  // entry's sum divided by NS, into dense blocks of NW*NT and ND*NT in the
  // layout.
  void writeMean(int NS, SampleLayout layout, double* word, double* doc) const;

  // The sums as checkpoint sections, and back; restore is false where the
  // sections are not there or not of the sizes of NW, ND and NT words,
  // documents and topics.
  void save(RunCheckpoint& checkpoint, const std::string& prefix) const;
  bool restore(const RunCheckpoint& checkpoint, const std::string& prefix, int NW, int ND, int NT);

  // value added to 0.0 `times` times, one after another: the sum of
  // samples whose estimates were all value.
  static double repeatedSum(double value, int times);
  // From the dense sums of all but the last sample (null for a single
  // sample) and the last one, every entry held: how a checkpoint of the
  // dense sums is continued.
  struct DenseSums {
    const double* sum;
    const double* last;
  };
  void restoreDense(int stored, int NW, int ND, int NT, const DenseSums& word, const DenseSums& doc,
                    SampleLayout layout);

 private:
  // They read the mean a part at a time (sparse_mean_reader.h).
  friend class SparseMeanColumns;
  friend class SparseMeanRows;

  // Row r holds topic[start[r]] .. with their sums, topics ascending.
  struct Rows {
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> topic;
    std::vector<double> sum;
  };

  void addWords(const SampleCounts& counts);
  void addDocs(const SampleCounts& counts);

  int NW_ = 0;
  int ND_ = 0;
  int NT_ = 0;
  int stored_ = 0;
  Rows words_;
  Rows docs_;
  // Each topic's sum of beta / (n_t + NW beta) over the samples so far:
  // the sum of every word entry whose count has always been 0.
  std::vector<double> wordBackground_;
  // Each document's denominator (its class's alpha total plus its length)
  // and its class's alpha, as of the last sample.
  std::vector<double> docDenominator_;
  std::vector<std::int32_t> docClass_;
  std::vector<std::vector<double>> classAlpha_;
};

}  // namespace velmora
