// The layout of the fast sweep's counts follows the longest row, and the
// packed rows carry the counts there and back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/standalone_host.h"
#include "sampler/packed_counts.h"
#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

TEST(PackedCounts, LayoutFollowsTheLongestRow) {
  const struct {
    int longest;
    CountLayout layout;
  } cases[] = {{0, kBytes}, {255, kBytes}, {256, kShorts}, {65535, kShorts}, {65536, kInts}};
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  for (const auto& c : cases) {
    // Three rows of three topics; the longest spreads over two cells.
    std::vector<int> counts = {1, 0, 2, c.longest / 2, 0, c.longest - c.longest / 2, 0, 0, 0};
    const PackedCounts packed = packCounts(counts.data(), 3, 3);
    EXPECT_EQ(packed.layout, c.layout) << c.longest;
  }
}

TEST(PackedCounts, CopiesCarryEveryCountThereAndBack) {
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  for (const CountLayout layout : {kBytes, kShorts}) {
    const int top = layout == kBytes ? 255 : 65535;
    const std::vector<int> original = {top, 0, 1, 7, top - 1, 3};
    std::vector<int> counts = original;
    const PackedCounts packed = packCountsAs(layout, counts.data(), 2, 3);
    copyIntoPackedRows(packed);
    counts.assign(counts.size(), -1);
    copyOutOfPackedRows(packed);
    EXPECT_EQ(counts, original) << layout;
  }
}

// The sampler packs an array only where the tokens outnumber its rows four
// times over, and keeps the documents' counts as open rows where, besides,
// every class's alpha is 0 outside its open topics: here the 20 words stay
// ints, and the 2 documents are open rows of bytes, packed whole rows with
// alpha outside, or ints with fewer tokens.
TEST(PackedCounts, SetUpKeepsEachArrayInTheFormItsShapeAllows) {
  struct Case {
    std::string what;
    int wordsPerDoc;
    double alphaOutside;
    CountLayout docLayout;
    bool openRows;
  };
  const Case cases[] = {
      {"alpha 0 outside", 9, 0.0, kInts, true},
      {"alpha outside", 9, 0.25, kBytes, false},
      {"fewer than four tokens a document", 3, 0.0, kInts, false},
  };
  for (const Case& c : cases) {
    SamplerFixture f;
    f.classTopics = {2, 1};
    f.alpha = {{0.5, 0.5, c.alphaOutside}, {0.5, 0.5, 0.5}};
    fillSmallCorpus(f, 2, c.wordsPerDoc, 20);
    f.wire(0.1);
    f.s.kernel = Kernel::fast;
    seedMT(3);
    setUpSampler(f.s);
    EXPECT_EQ(f.s.wordCounts.layout, kInts) << c.what;
    EXPECT_EQ(f.s.docCounts.layout, c.docLayout) << c.what;
    EXPECT_EQ(f.s.openRows.row0 != nullptr, c.openRows) << c.what;
    if (c.openRows) {
      EXPECT_EQ(f.s.openRows.layout, kBytes) << c.what;
      EXPECT_EQ(f.s.openRows.width, 3) << c.what;
    }
  }
}

}  // namespace
}  // namespace velmora
