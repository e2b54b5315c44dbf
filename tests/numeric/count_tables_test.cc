#include "numeric/count_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "exactness.h"
#include "numeric/digamma_lgamma.h"

namespace velmora {
namespace {

// The same bits; under x87 the direct call may keep a wider value than the
// stored entry, so there the bound of one step applies (NaN meeting NaN).
::testing::AssertionResult sameEntry(const char* tableText, const char* directText,
                                     double table, double direct) {
  if (std::memcmp(&table, &direct, sizeof table) == 0) return ::testing::AssertionSuccess();
  if (kX87Evaluation && (sameDouble(table, direct, kX87StepUlps) ||
                         (std::isnan(table) && std::isnan(direct))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << tableText << " is " << table << " but "
                                       << directText << " is " << direct;
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Offsets that take every case of psi and lgamma somewhere in n = 0..39:
// the whole and half-whole running sums, the series on either side of its
// shift bound (10 for psi, 7 for lgamma), the pole and reflection of
// negative arguments, and arguments too large to count as whole.
const double kOffsets[] = {
    0.01,  0.37, 1.0, 3.0, 0.5, 2.5, 0.0, -0.0, -0.3, -2.0, -2.5, -7.5, -30.5,
    9.99,  6.5,  1e6, 1e6 + 0.5, 0.49999999999999994, 2147483648.5, 3e9, -3e9,
    1e-300, kInf, -kInf, kNaN};

TEST(CountTables, PsiTableHoldsTheDirectValues) {
  constexpr int kSize = 40;
  for (double offset : kOffsets) {
    std::vector<double> table(kSize);
    fillPsiTable(offset, kSize, table.data());
    for (int n = 0; n < kSize; ++n)
      EXPECT_PRED_FORMAT2(sameEntry, table[n], psi(n + offset)) << "offset " << offset << ", n " << n;
  }
}

TEST(CountTables, LgammaTableHoldsTheDirectValues) {
  constexpr int kSize = 40;
  for (double offset : kOffsets) {
    std::vector<double> table(kSize);
    fillLgammaTable(offset, kSize, table.data());
    for (int n = 0; n < kSize; ++n)
      EXPECT_PRED_FORMAT2(sameEntry, table[n], lgamma(n + offset)) << "offset " << offset << ", n " << n;
  }
}

// A long table continues one running sum over a thousand counts; a table
// of one entry, or none, is as valid as any.
TEST(CountTables, LongAndShortTables) {
  // Under x87 psi keeps a long running sum in a wider register than the
  // double that a table carries from entry to entry; the 32-bit build's
  // sampler calls psi itself.
  if (kX87Evaluation) GTEST_SKIP() << "the running sums round differently under x87";
  for (double offset : {1.0, 0.5, -600.5}) {
    std::vector<double> table(1200);
    fillPsiTable(offset, 1200, table.data());
    for (int n : {0, 1, 599, 600, 601, 999, 1199})
      EXPECT_PRED_FORMAT2(sameEntry, table[n], psi(n + offset)) << offset << " " << n;
  }
  double one = 0.0;
  fillPsiTable(2.5, 1, &one);
  EXPECT_PRED_FORMAT2(sameEntry, one, psi(2.5));
  fillPsiTable(2.5, 0, nullptr);
}

}  // namespace
}  // namespace velmora
