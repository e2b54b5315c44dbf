// The layout of the fast sweep's counts follows the longest row, and the
// packed rows carry the counts there and back unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sampler/fast/packed_counts.h"
#include "sampler/sampler_fixture.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

TEST(PackedCounts, LayoutFollowsTheLongestRow) {
  const struct {
    int longest;
    CountLayout layout;
  } cases[] = {{0, CountLayout::kBytes}, {255, CountLayout::kBytes}, {256, CountLayout::kShorts}, {65535, CountLayout::kShorts}, {65536, CountLayout::kInts}};
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  for (const auto& c : cases) {
    // Three rows of three topics; the longest spreads over two cells.
    std::vector<int> counts = {1, 0, 2, c.longest / 2, 0, c.longest - c.longest / 2, 0, 0, 0};
    HostBlocks blocks;
    const PackedCounts packed = packCounts(blocks, counts.data(), 3, 3);
    EXPECT_EQ(packed.layout, c.layout) << c.longest;
  }
}

TEST(PackedCounts, CopiesCarryEveryCountThereAndBack) {
  StandaloneHost standalone(nullptr);
  ScopedHost scoped(standalone.host());
  for (const CountLayout layout : {CountLayout::kBytes, CountLayout::kShorts}) {
    const int top = layout == CountLayout::kBytes ? 255 : 65535;
    const std::vector<int> original = {top, 0, 1, 7, top - 1, 3};
    std::vector<int> counts = original;
    HostBlocks blocks;
    const PackedCounts packed = packCountsAs(blocks, layout, counts.data(), 2, 3);
    copyIntoPackedRows(packed);
    counts.assign(counts.size(), -1);
    copyOutOfPackedRows(packed);
    EXPECT_EQ(counts, original) << static_cast<int>(layout);
    blocks.release();
    EXPECT_EQ(standalone.blocksHeld(), 0u);
  }
}

// The sampler packs an array only where the tokens outnumber its rows four
// times over, and keeps the documents' counts as open rows where every
// class's alpha is 0 outside its open topics and the run asks for them or,
// by default, the whole rows would take more than 2 MiB. The 5,000 words
// here always stay ints.
TEST(PackedCounts, SetUpKeepsEachArrayInTheFormItsShapeAllows) {
  struct Case {
    std::string what;
    int documents, wordsPerDoc, sharedTopics;
    double alphaOutside;
    DocumentRows asked;
    CountLayout docLayout;
    bool openRows;
  };
  const Case cases[] = {
      {"small rows", 2, 9, 2, 0.0, DocumentRows::kAutomatic, CountLayout::kBytes, false},
      {"rows of 2.1 MiB", 2200, 9, 1000, 0.0, DocumentRows::kAutomatic, CountLayout::kInts, true},
      {"rows of 2.1 MiB, alpha outside", 2200, 9, 1000, 0.25, DocumentRows::kAutomatic, CountLayout::kBytes,
       false},
      {"open rows asked for", 2, 9, 2, 0.0, DocumentRows::kOpen, CountLayout::kInts, true},
      {"open rows asked for, alpha outside", 2, 9, 2, 0.25, DocumentRows::kOpen, CountLayout::kBytes, false},
      {"whole rows asked for", 2200, 9, 1000, 0.0, DocumentRows::kWhole, CountLayout::kBytes, false},
      {"fewer than four tokens a document", 2, 3, 2, 0.0, DocumentRows::kAutomatic, CountLayout::kInts, false},
  };
  for (const Case& c : cases) {
    SamplerFixture f;
    f.classTopics = {c.sharedTopics, 24};
    const int NT = c.sharedTopics + 24;
    f.alpha = {std::vector<double>(NT, 0.0), std::vector<double>(NT, 0.5)};
    for (int t = 0; t < c.sharedTopics; ++t) f.alpha[0][t] = 0.5;
    f.alpha[0][NT - 1] = c.alphaOutside;
    fillSmallCorpus(f, c.documents, c.wordsPerDoc, 5000);
    // The fast sweep's scratch on the state the set-up leaves: its choice
    // of rows rests on the counts and the options alone, on every build.
    f.options.documentRows = c.asked;
    f.setUp(0.1, 3);
    setUpFastSweepScratch(f.s);
    EXPECT_EQ(f.s.fastSweep->wordCounts.layout, CountLayout::kInts) << c.what;
    EXPECT_EQ(f.s.fastSweep->docCounts.layout, c.docLayout) << c.what;
    EXPECT_EQ(f.s.fastSweep->openRows.row0 != nullptr, c.openRows) << c.what;
    if (c.openRows) {
      EXPECT_EQ(f.s.fastSweep->openRows.layout, CountLayout::kBytes) << c.what;
      EXPECT_EQ(f.s.fastSweep->openRows.width, c.sharedTopics + 24) << c.what;
    }
  }
}

}  // namespace
}  // namespace velmora
