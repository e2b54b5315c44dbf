// WS, DS, DC and TC of class single or of an integer class, through the
// MEX stand-in, which aborts when their data is read as doubles (mxGetPr):
// the call gives the results and the text of the double call, bit for
// bit. The message of a refused integer element shows it exactly, even
// where no double equals it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mex_arrays_for_testing.h"

namespace velmora {
namespace {

namespace mex = mex_for_testing;

const std::vector<double> kWords = {1, 2, 3, 1, 3, 2, 2};
const std::vector<double> kDocs = {1, 1, 1, 2, 2, 3, 3};
const std::vector<double> kClasses = {1, 2, 2};
const std::vector<double> kTopics = {2, 1};

std::vector<const mxArray*> callOf(mex::ArrayClass indexClass) {
  mxArray* alpha = mex::newCellArray(2, 1);
  mxSetCell(alpha, 0, mex::newRow({0.5, 0.5, 0}));
  mxSetCell(alpha, 1, mex::newRow({0.5, 0.5, 0.4}));
  auto row = [indexClass](const std::vector<double>& values) {
    return mex::newArray(indexClass, 1, values.size(), values);
  };
  return {row(kWords),       row(kDocs),         row(kClasses),      row(kTopics),
          mex::newScalar(3), mex::newScalar(3),  mex::newScalar(2),  alpha,
          mex::newScalar(0.2), mex::newScalar(6), mex::newScalar(2), mex::newScalar(2),
          mex::newScalar(9)};
}

// Every double of every result, in slot order.
std::vector<double> flatten(const std::vector<mxArray*>& results) {
  std::vector<double> values;
  for (const mxArray* result : results) {
    if (mex::classOf(result) == mex::ArrayClass::kCell) {
      for (std::size_t k = 0; k < mxGetM(result) * mxGetN(result); ++k) {
        const std::vector<double> cell = mex::valuesOf(mxGetCell(result, k));
        values.insert(values.end(), cell.begin(), cell.end());
      }
    } else {
      const std::vector<double> matrix = mex::valuesOf(result);
      values.insert(values.end(), matrix.begin(), matrix.end());
    }
  }
  return values;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

TEST(GatewayIndexClasses, SingleAndIntegerIndicesGiveTheDoubleCall) {
  const mex::CallOutcome plain = mex::callMexFunction(5, callOf(mex::ArrayClass::kRealDouble));
  ASSERT_FALSE(plain.failed) << plain.error.message;
  const std::vector<double> expected = flatten(plain.results);
  for (mex::ArrayClass indexClass :
       {mex::ArrayClass::kSingle, mex::ArrayClass::kInt8, mex::ArrayClass::kUint8,
        mex::ArrayClass::kInt16, mex::ArrayClass::kUint16, mex::ArrayClass::kInt32,
        mex::ArrayClass::kUint32, mex::ArrayClass::kInt64, mex::ArrayClass::kUint64}) {
    const mex::CallOutcome typed = mex::callMexFunction(5, callOf(indexClass));
    ASSERT_FALSE(typed.failed) << typed.error.message;
    EXPECT_TRUE(sameBits(flatten(typed.results), expected)) << static_cast<int>(indexClass);
    EXPECT_EQ(typed.printed, plain.printed);
  }
  mex::destroyAllArrays();
}

TEST(GatewayIndexClasses, AnIntegerBeyondEveryDoubleIsShownExactly) {
  // 2^63 - 1 saturates the int64 conversion; its nearest double is 2^63.
  std::vector<const mxArray*> call = callOf(mex::ArrayClass::kInt64);
  call[1] = mex::newArray(mex::ArrayClass::kInt64, 1, 7, {1, 1, 1, 2, 2, 3, 1e300});
  const mex::CallOutcome outcome = mex::callMexFunction(5, call);
  ASSERT_TRUE(outcome.failed);
  EXPECT_EQ(outcome.error.identifier, "Velmora:badInput");
  EXPECT_EQ(outcome.error.message,
            "DS(7) = 9223372036854775807 is not a document number in 1..ND (ND = 3)");
  EXPECT_EQ(outcome.printed, "");
  mex::destroyAllArrays();
}

}  // namespace
}  // namespace velmora
