#include "standalone_host/standalone_host.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(StandaloneHost, ZeroFillsCountsAndReclaimsWhatIsNotReleased) {
  StandaloneHost standalone(nullptr);
  {
    ScopedHost scoped(standalone.host());
    auto* block = static_cast<double*>(hostCalloc(1000, sizeof(double)));
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(block[i], 0.0);
    void* kept = hostCalloc(10, 4);
    EXPECT_NE(kept, nullptr);
    EXPECT_NE(hostCalloc(0, 8), nullptr);
    hostFree(block);
    hostPrintf("%d/%d, beta=%f\n", 3, 7, 0.5);
    hostDrawnow();
  }
  EXPECT_EQ(standalone.allocationCount(), 3);
  EXPECT_EQ(standalone.blocksHeld(), 2u);
  EXPECT_EQ(standalone.peakBytesHeld(), 8040u);
  EXPECT_EQ(standalone.captured(), "3/7, beta=0.500000\n");
  EXPECT_EQ(standalone.refreshCount(), 1);
}

TEST(StandaloneHost, LongTextIsPrintedWhole) {
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  const std::string line(1000, 'x');
  hostPrintf("%s|", line.c_str());
  EXPECT_EQ(standalone.captured(), line + "|");
}

}  // namespace
}  // namespace velmora
