// WS and DS that claim more elements than an int counts: no machine here
// can hold such arrays, so the MEX stand-in makes arrays that claim the
// size and hold no data at all. The gateway must refuse the call from the
// element counts alone, before it reads a token (a read would be a heap
// overflow under AddressSanitizer), prints or allocates anything. And the
// messages of the two count checks where WS or DS holds no numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mex_arrays_for_testing.h"

namespace velmora {
namespace {

namespace mex = mex_for_testing;

std::vector<const mxArray*> callWithTokens(const mxArray* WS, const mxArray* DS) {
  mxArray* alpha = mex::newCellArray(1, 1);
  mxSetCell(alpha, 0, mex::newRow({0.5, 0.5}));
  return {WS,
          DS,
          mex::newRow({1}),
          mex::newRow({2}),
          mex::newScalar(3),
          mex::newScalar(1),
          mex::newScalar(1),
          alpha,
          mex::newScalar(0.1),
          mex::newScalar(2),
          mex::newScalar(1),
          mex::newScalar(1),
          mex::newScalar(0)};
}

TEST(GatewayTokenCount, ClaimedCountsBeyondTheIntRangeAreRefusedUnread) {
  struct Case {
    std::size_t wsRows, wsColumns, dsRows, dsColumns;
    const char* identifier;
    const char* message;
  };
  const Case cases[] = {
      {2147483648u, 1, 2147483648u, 1, "Velmora:badInput",
       "WS has 2147483648 entries, more than 2^31-1 tokens"},
      // 2^32 + 1 elements would wrap to a single token in 32 bits.
      {1, 4294967297u, 4294967297u, 1, "Velmora:badInput",
       "WS has 4294967297 entries, more than 2^31-1 tokens"},
      {65536, 65536, 4294967296u, 1, "Velmora:badInput",
       "WS has 4294967296 entries, more than 2^31-1 tokens"},
      {2147483648u, 1, 2147483647u, 1, "",
       "WS and DS vectors should have same number of entries"},
  };
  for (const Case& c : cases) {
    const mxArray* WS = mex::newClaimedDoubleArray(c.wsRows, c.wsColumns, {});
    const mxArray* DS = mex::newClaimedDoubleArray(c.dsRows, c.dsColumns, {});
    const mex::CallOutcome outcome = mex::callMexFunction(5, callWithTokens(WS, DS));
    ASSERT_TRUE(outcome.failed) << c.message;
    EXPECT_EQ(outcome.error.identifier, c.identifier);
    EXPECT_EQ(outcome.error.message, c.message);
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(outcome.callocCount, 0);
    EXPECT_EQ(outcome.arraysCreated, 0);
    mex::destroyAllArrays();
  }
}

// Where the counts differ and WS or DS is of a class that holds no
// numbers, the message names its class; where WS is empty, the call's own
// message stands whatever its class, and where both hold numbers the
// count message stands.
TEST(GatewayTokenCount, ArraysWithoutNumbersAreNamedWhereTheCountsDiffer) {
  using mex::ArrayClass;
  struct Case {
    ArrayClass wsClass;
    std::size_t wsCount;
    ArrayClass dsClass;
    const char* identifier;
    const char* message;
  };
  const char* const kind =
      " must be a real, full array of class double, single or an integer class; it is of class ";
  const std::string struct_ = std::string("WS") + kind + "struct";
  const std::string cell = std::string("WS") + kind + "cell";
  const std::string handle = std::string("DS") + kind + "function_handle";
  const Case cases[] = {
      {ArrayClass::kStructure, 6, ArrayClass::kRealDouble, "Velmora:badInput", struct_.c_str()},
      {ArrayClass::kCell, 6, ArrayClass::kRealDouble, "Velmora:badInput", cell.c_str()},
      {ArrayClass::kRealDouble, 6, ArrayClass::kFunctionHandle, "Velmora:badInput", handle.c_str()},
      {ArrayClass::kStructure, 0, ArrayClass::kRealDouble, "", "WS vector is empty"},
      {ArrayClass::kRealDouble, 6, ArrayClass::kRealDouble, "",
       "WS and DS vectors should have same number of entries"},
  };
  for (const Case& c : cases) {
    auto make = [](ArrayClass arrayClass, std::size_t count) -> const mxArray* {
      if (arrayClass == ArrayClass::kRealDouble)
        return mex::newDoubleArray(1, count, std::vector<double>(count, 1.0));
      return mex::newOpaqueArray(arrayClass, 1, count);
    };
    const mex::CallOutcome outcome = mex::callMexFunction(
        5, callWithTokens(make(c.wsClass, c.wsCount), make(c.dsClass, 5)));
    ASSERT_TRUE(outcome.failed) << c.message;
    EXPECT_EQ(outcome.error.identifier, c.identifier);
    EXPECT_EQ(outcome.error.message, c.message);
    EXPECT_EQ(outcome.printed, "");
    EXPECT_EQ(outcome.callocCount, 0);
    mex::destroyAllArrays();
  }
}

}  // namespace
}  // namespace velmora
