// The domain every front end checks a call against (domain.h), at the
// edges of the int range and over layouts of the topic blocks.
#include "sampler/api/domain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velmora {
namespace {

TEST(Domain, LimitsAtTheEdgesOfTheIntRange) {
  EXPECT_TRUE(domain::tokenCountFits(2147483647u));
  EXPECT_FALSE(domain::tokenCountFits(2147483648u));
  EXPECT_TRUE(domain::topicCountFits(2147483647));
  EXPECT_FALSE(domain::topicCountFits(2147483648));
  EXPECT_TRUE(domain::countArrayFits(2147483647, 1));
  EXPECT_FALSE(domain::countArrayFits(1073741824, 2));
  EXPECT_TRUE(domain::countArrayFits(0, 2147483647));
  // N + NS*LAG counts, not NS*LAG alone: a negative LAG may take the
  // product outside the range and the sum back in.
  EXPECT_TRUE(domain::iterationsFit(1, 3, -715827883));
  EXPECT_FALSE(domain::iterationsFit(0, 3, -715827883));
  EXPECT_FALSE(domain::iterationsFit(2147483647, 1, 1));
  EXPECT_TRUE(domain::truncatesToInt(-2147483648.9));
  EXPECT_FALSE(domain::truncatesToInt(-2147483649.0));
  EXPECT_TRUE(domain::truncatesToInt(2147483647.9));
  EXPECT_FALSE(domain::truncatesToInt(2147483648.0));
  EXPECT_FALSE(domain::truncatesToInt(std::nan("")));
}

// The open topics of each class, as counts from the blocks' sizes and as
// topic numbers from their ends, agree; a class with tokens and none is
// outside the domain.
TEST(Domain, OpenTopicsOfEveryClass) {
  const std::vector<std::vector<int>> layouts = {{2, 3, 4}, {0, 2, 3}, {2, 0, 3}, {0, 0, 1}, {5}};
  for (const std::vector<int>& classTopics : layouts) {
    std::vector<int> ends;
    int end = 0;
    for (int topics : classTopics) ends.push_back(end += topics);
    for (int c = 0; c < static_cast<int>(classTopics.size()); ++c) {
      const domain::OpenTopics open = domain::openTopicsOf(ends.data(), c);
      const std::int64_t count = domain::openTopicCount(classTopics[0], classTopics[c], c);
      ASSERT_EQ(open.count(), count) << "class " << c;
      std::vector<int> topics;
      for (int x = 0; x < open.count(); ++x) topics.push_back(open.at(x));
      std::vector<int> held;
      for (int t = 0; t < end; ++t)
        if (open.holds(t)) held.push_back(t);
      EXPECT_EQ(topics, held) << "class " << c;
      EXPECT_EQ(domain::tokensWithoutOpenTopic(true, count), count == 0) << "class " << c;
      EXPECT_FALSE(domain::tokensWithoutOpenTopic(false, count));
    }
  }
}

}  // namespace
}  // namespace velmora
