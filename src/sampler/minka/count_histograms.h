// How many documents hold each non-zero count, one histogram per row (a
// topic, or a class for the documents' lengths). Minka's fixed point for a
// Dirichlet needs the counts only through these: a zero count adds
// psi(0 + a) - psi(a) = 0. The small counts, which most cells hold, are
// tallied in a dense table of kDenseCounts a row; larger ones go to a list
// that finish() sorts by row and count. Memory: rows * kDenseCounts ints
// plus one entry per large count, each standing for kDenseCounts or more
// tokens. Every block comes from the host, through the group of blocks the
// histograms belong to.
#pragma once

#include "host/host_blocks.h"

namespace velmora {

inline constexpr int kDenseCounts = 64;

struct LargeCount {
  int row;
  int count;
};

struct CountHistograms {
  int rows = 0;
  int* dense = nullptr;         // rows * kDenseCounts: documents holding count n at row*kDenseCounts + n
  int* largestDense = nullptr;  // rows: the largest dense count tallied in the row (0: none)
  LargeCount* large = nullptr;  // counts of kDenseCounts and more, unsorted until finish()
  int largeCapacity = 0;
  int largeSize = 0;
  int* largeStart = nullptr;    // rows + 1: after finish(), row r's large counts are [largeStart[r], largeStart[r + 1])
};

// Histograms of rows rows that can hold up to largeCapacity large counts,
// in blocks of the given group.
CountHistograms allocateCountHistograms(HostBlocks& blocks, int rows, int largeCapacity);

// Empties every row.
void clearCountHistograms(CountHistograms& histograms);

// One more document holding count n > 0 in row r.
inline void tallyCount(CountHistograms& h, int r, int n) {
  if (n < kDenseCounts) {
    h.dense[r * kDenseCounts + n] += 1;
    if (n > h.largestDense[r]) h.largestDense[r] = n;
  } else {
    h.large[h.largeSize++] = {r, n};
  }
}

// Sorts the large counts so that each row's can be walked in ascending
// order; call once after the last tally.
void finishCountHistograms(CountHistograms& histograms);

// The sum over row r's documents of psi(n + a) - psi(a), each document
// counted once per tally, for a > 0. Small counts take the exact recurrence
// psi(n + a) = psi(n - 1 + a) + 1/(n - 1 + a); large ones psi itself.
double digammaSumOfRow(const CountHistograms& histograms, int r, double a);

}  // namespace velmora
