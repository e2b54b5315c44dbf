// A sample as the counts it is made from, rows of non-zero entries, for a
// host that keeps the samples' estimates in proportion to the tokens
// rather than as dense blocks (SampleBlockSource::storeCounts). The
// estimates follow from the counts with the priors, as the run's own
// blocks hold them: word w given topic t is (n_wt + beta) / (n_t + NW
// beta), topic t given document d is (n_dt + a_ct) / (n_d + sum_t a_ct),
// with c the document's class; a count missing from a row is 0.
#pragma once

namespace velmora {

struct CountEntry {
  int topic;
  int count;  // > 0
};

// Row r is entry[start[r]] .. entry[start[r + 1] - 1], topics ascending.
struct CountRows {
  const int* start = nullptr;
  const CountEntry* entry = nullptr;
};

struct SampleCounts {
  int NW = 0;
  int ND = 0;
  int NT = 0;
  CountRows words;                  // NW rows: each word's topics
  CountRows docs;                   // ND rows: each document's topics
  const int* topicCount = nullptr;  // NT
  double beta = 0.0;
  double NWbeta = 0.0;                        // NW * beta, as the run forms it
  const double* const* classAlpha = nullptr;  // NC vectors of NT
  const int* docClass = nullptr;              // ND
};

}  // namespace velmora
