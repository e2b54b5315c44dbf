// The count layouts of the partitioned samplers against dense counts: the
// lists built from topics, and a word's count-sorted row through the moves
// a sweep makes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "standalone_host/standalone_host.h"
#include "sampler/sparse/doc_topic_lists.h"
#include "sampler/sparse/word_topic_lists.h"

namespace velmora {
namespace {

class CountListsTest : public ::testing::Test {
 protected:
  StandaloneHost host_{nullptr};
  ScopedHost scoped_{host_.host()};
};

// Whether row holds exactly the dense counts, non-zero entries first in
// non-increasing order of count.
template <typename Entry>
::testing::AssertionResult holdsCounts(const WordRow<Entry>& row, const std::vector<int>& dense) {
  std::vector<int> seen(dense.size(), 0);
  int previous = 1 << 30;
  bool empty = false;
  for (int k = 0; k < row.places; ++k) {
    if (row.entry[k] == 0) {
      empty = true;
      continue;
    }
    if (empty) return ::testing::AssertionFailure() << "an entry after an empty place at " << k;
    if (row.countAt(k) > previous) return ::testing::AssertionFailure() << "a count rises at " << k;
    previous = row.countAt(k);
    seen[row.topicAt(k)] += row.countAt(k);
  }
  if (seen != dense) return ::testing::AssertionFailure() << "the counts differ from the dense row";
  return ::testing::AssertionSuccess();
}

// Random moves of one token at a time, as a visit makes them: taken out
// at the old topic's place, put in at a place of the row or at a topic the
// row may not hold.
TEST_F(CountListsTest, WordRowKeepsItsCountsSortedThroughEveryMove) {
  constexpr int kNT = 9;
  constexpr int kTokens = 40;
  std::mt19937 engine(11);
  std::vector<int> tokenTopic(kTokens), tokenWord(kTokens, 0);
  for (int& t : tokenTopic) t = static_cast<int>(engine() % 3);  // crowded: long runs of equal counts
  WordTopicLists lists = buildWordTopicLists(1, kNT, kTokens, tokenWord.data(), tokenTopic.data(),
                                             tokenWord.data());
  ASSERT_FALSE(lists.wide);
  WordRow<std::uint32_t> row = wordRowOf<std::uint32_t>(lists, 0);
  ASSERT_EQ(row.places, kNT);
  std::vector<int> dense(kNT, 0);
  for (int t : tokenTopic) dense[t] += 1;
  ASSERT_TRUE(holdsCounts(row, dense));
  for (int move = 0; move < 4000; ++move) {
    const int j = static_cast<int>(engine() % kTokens);
    int used = 0;
    while (used < row.places && row.entry[used] != 0) ++used;
    int oldPlace = 0;
    while (row.topicAt(oldPlace) != tokenTopic[j]) ++oldPlace;
    const bool toHeldPlace = engine() % 2 == 0;
    int newPlace = static_cast<int>(engine() % used);
    const int newTopic = toHeldPlace ? row.topicAt(newPlace) : static_cast<int>(engine() % kNT);
    if (newTopic == tokenTopic[j]) continue;
    const int moved = row.removeAt(oldPlace, used);
    if (toHeldPlace) {
      if (newPlace == moved) newPlace = oldPlace;
      row.addAt(newPlace);
    } else {
      row.add(newTopic, row.entry[used - 1] == 0 ? used - 1 : used);
    }
    dense[tokenTopic[j]] -= 1;
    dense[newTopic] += 1;
    tokenTopic[j] = newTopic;
    ASSERT_TRUE(holdsCounts(row, dense)) << "after move " << move;
  }
  releaseWordTopicLists(lists);
}

// A process of a spread run makes places for the documents it holds alone;
// a document it does not hold keeps the number of its topics, by which a
// resume passes over its saved order.
TEST_F(CountListsTest, DocumentListsNotHeldHaveNoPlacesButTheirTopicCount) {
  const int ND = 5, NT = 6, tokens = 200;
  std::mt19937 engine(5);
  std::vector<int> tokenDoc(tokens), tokenTopic(tokens);
  for (int j = 0; j < tokens; ++j) {
    tokenDoc[j] = static_cast<int>(engine() % ND);
    tokenTopic[j] = static_cast<int>(engine() % NT);
  }
  const std::vector<int> docOpen(ND, NT), order = {0, 1, 2, 3, 4};
  const std::vector<unsigned char> held = {0, 1, 0, 1, 1};
  DocTopicLists all = buildDocTopicLists(ND, NT, docOpen.data(), tokens, tokenDoc.data(),
                                         tokenTopic.data(), order.data());
  DocTopicLists part = buildDocTopicLists(ND, NT, docOpen.data(), tokens, tokenDoc.data(),
                                          tokenTopic.data(), order.data(), held.data());
  int places = 0;
  for (int d = 0; d < ND; ++d) {
    EXPECT_EQ(part.row[d].used, all.row[d].used) << "document " << d;
    EXPECT_EQ(part.row[d].places, held[d] != 0 ? all.row[d].places : 0) << "document " << d;
    places += part.row[d].places;
    if (held[d] == 0) continue;
    for (int k = 0; k < all.row[d].used; ++k) {
      EXPECT_EQ(docRow(part, d)[k].topic, docRow(all, d)[k].topic);
      EXPECT_EQ(docRow(part, d)[k].count, docRow(all, d)[k].count);
    }
  }
  EXPECT_EQ(part.totalPlaces, places);
  EXPECT_LT(part.totalPlaces, all.totalPlaces);
  releaseDocTopicLists(all);
  releaseDocTopicLists(part);
}

// A word of 2^16 tokens needs 17 bits of count and 2^16 + 1 topics 17 bits
// of topic: the entries are 64 bits wide.
TEST_F(CountListsTest, ListsHoldTheDenseCountsInEitherWidth) {
  for (const int NT : {7, (1 << 16) + 1}) {
    const int tokens = NT == 7 ? 300 : (1 << 16) + 40;
    std::mt19937 engine(3);
    std::vector<int> tokenWord(tokens), tokenDoc(tokens), tokenTopic(tokens);
    for (int j = 0; j < tokens; ++j) {
      tokenWord[j] = j < (1 << 16) && NT > 7 ? 0 : 1 + static_cast<int>(engine() % 5);
      tokenDoc[j] = static_cast<int>(engine() % 4);
      tokenTopic[j] = static_cast<int>(engine() % 6);
    }
    const int NW = 6, ND = 4;
    std::vector<int> order = {5, 4, 3, 2, 1, 0};
    WordTopicLists words =
        buildWordTopicLists(NW, NT, tokens, tokenWord.data(), tokenTopic.data(), order.data());
    EXPECT_EQ(words.wide, NT > 7) << "NT = " << NT;
    std::vector<int> docOpen(ND, 6);
    DocTopicLists docs = buildDocTopicLists(ND, NT, docOpen.data(), tokens, tokenDoc.data(),
                                            tokenTopic.data(), order.data() + 2);
    EXPECT_EQ(docs.row[3].start, 0) << "rows stored in the order given";
    std::vector<std::vector<int>> wordDense(NW, std::vector<int>(NT)), docDense(ND, std::vector<int>(NT));
    for (int j = 0; j < tokens; ++j) {
      wordDense[tokenWord[j]][tokenTopic[j]] += 1;
      docDense[tokenDoc[j]][tokenTopic[j]] += 1;
    }
    for (int w = 0; w < NW; ++w) {
      if (words.wide)
        EXPECT_TRUE(holdsCounts(wordRowOf<std::uint64_t>(words, w), wordDense[w])) << "word " << w;
      else
        EXPECT_TRUE(holdsCounts(wordRowOf<std::uint32_t>(words, w), wordDense[w])) << "word " << w;
    }
    // Rows stored in the order given: word 5 first.
    EXPECT_EQ(words.row[5].start, 0);
    for (int d = 0; d < ND; ++d) {
      std::vector<int> seen(NT, 0);
      EXPECT_LE(docs.row[d].used, docs.row[d].places);
      for (int k = 0; k < docs.row[d].used; ++k) {
        const TopicCount entry = docRow(docs, d)[k];
        EXPECT_GT(entry.count, 0);
        seen[entry.topic] += entry.count;
      }
      EXPECT_EQ(seen, docDense[d]) << "document " << d;
    }
    releaseWordTopicLists(words);
    releaseDocTopicLists(docs);
  }
}

}  // namespace
}  // namespace velmora
