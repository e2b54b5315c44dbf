// WS and DS that claim more elements than an int counts: no machine here
// can hold such arrays, so the MEX stand-in makes arrays that claim the
// size and hold no data at all. The gateway must refuse the call from the
// element counts alone, before it reads a token (a read would be a heap
// overflow under AddressSanitizer), prints or allocates anything.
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

}  // namespace
}  // namespace velmora
