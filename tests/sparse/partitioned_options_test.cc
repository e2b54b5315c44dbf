// Options and models a partitioned sampler refuses, each with what is
// wrong; and the shard streams: the reference generators, fixed by the
// seed, the shard and what they are for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "sampler/sparse/partitioned_options.h"
#include "sampler/sparse/shard_stream.h"

namespace velmora {
namespace {

struct OptionsCase {
  int partitions, threads;
  const char* error;  // a part of the message; "" for none
};

TEST(PartitionedOptions, RefuseWhatNoSweepCanRunSayingWhy) {
  const OptionsCase cases[] = {
      {kDefaultPartitions, 1, ""},
      {1, 1, ""},
      {16, 16, ""},
      {kMaxPartitions, 8, ""},
      {16, 0, "threads must be at least 1, not 0"},
      {16, -3, "threads must be at least 1, not -3"},
      {4, 8, "threads (8) must not exceed partitions (4)"},
      {0, 1, "partitions must be from 1 to 256, not 0"},
      {kMaxPartitions + 1, 1, "partitions must be from 1 to 256, not 257"},
  };
  for (const OptionsCase& c : cases) {
    const std::string error = findPartitionedOptionsError({c.partitions, c.threads});
    if (*c.error == '\0')
      EXPECT_EQ(error, "") << "P = " << c.partitions << ", T = " << c.threads;
    else
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// Two classes: topics 0-1 shared, topic 2 class 1's; document 0 of class
// 0, document 1 of class 1.
class PartitionedModel : public ::testing::Test {
 protected:
  std::string errorOf(std::vector<std::vector<double>> alpha, const std::vector<int>* topics) {
    std::vector<const double*> rows;
    for (auto& row : alpha) rows.push_back(row.data());
    alpha_ = std::move(alpha);
    return findPartitionedModelError(view_, rows.data(), topics ? topics->data() : nullptr);
  }

  std::vector<int> word_ = {0, 1, 0, 1}, doc_ = {0, 0, 1, 1}, docClass_ = {0, 1}, end_ = {2, 3};
  CorpusView view_{2, 2, 2, 4, word_.data(), doc_.data(), docClass_.data(), end_.data()};
  std::vector<std::vector<double>> alpha_;
};

TEST_F(PartitionedModel, NeedsAlphaZeroOutsideTheOpenTopicsAndTopicsAmongThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<int> open = {0, 1, 2, 1}, outside = {2, 1, 2, 1}, beyond = {0, 1, 3, 1};
  EXPECT_EQ(errorOf({{0.1, 0.1, 0.0}, {0.1, 0.1, 0.5}}, &open), "");
  EXPECT_EQ(errorOf({{0.0, 0.1, 0.0}, {0.1, 0.0, 0.0}}, nullptr), "") << "zero inside is allowed";
  EXPECT_NE(errorOf({{0.1, 0.1, 0.3}, {0.1, 0.1, 0.5}}, nullptr).find("class 0's alpha at topic 2 is 0.3, outside"),
            std::string::npos);
  EXPECT_NE(errorOf({{0.1, 0.1, 0.0}, {0.1, nan, 0.5}}, nullptr).find("class 1's alpha at topic 1 is nan"),
            std::string::npos);
  EXPECT_NE(errorOf({{0.1, -0.1, 0.0}, {0.1, 0.1, 0.5}}, nullptr).find("0 or more"), std::string::npos);
  EXPECT_NE(errorOf({{0.1, 0.1, 0.0}, {0.1, 0.1, 0.5}}, &outside).find("token 0 has topic 2, outside"),
            std::string::npos);
  EXPECT_NE(errorOf({{0.1, 0.1, 0.0}, {0.1, 0.1, 0.5}}, &beyond).find("token 2 has topic 3"),
            std::string::npos);
  end_ = {0, 1};  // no shared topic: class 0's tokens have nowhere to go
  EXPECT_NE(errorOf({{0.0, 0.0}, {0.0, 0.5}}, nullptr).find("token 0 is of class 0, which has no open topic"),
            std::string::npos);
}

// The published first outputs of each generator: splitmix64 from 0, and
// xoshiro256** from the state {1, 2, 3, 4}.
TEST(ShardStream, GivesTheReferenceOutputs) {
  std::uint64_t state = 0;
  EXPECT_EQ(splitMix64(state), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(splitMix64(state), 0x6E789E6AA1B965F4ull);
  ShardStream stream = ShardStream::fromState({1, 2, 3, 4});
  const std::uint64_t expected[] = {11520u, 0u, 1509978240u, 1215971899390074240ull,
                                    1216172134540287360ull};
  for (const std::uint64_t value : expected) EXPECT_EQ(stream.next(), value);
}

TEST(ShardStream, IsFixedByItsSeedShardAndPurpose) {
  auto firstDraws = [](std::uint64_t seed, int shard, StreamPurpose purpose) {
    ShardStream stream(seed, shard, purpose);
    std::vector<double> draws;
    for (int k = 0; k < 3; ++k) draws.push_back(stream.uniform());
    return draws;
  };
  const std::vector<double> draws = firstDraws(1, 0, StreamPurpose::sweep);
  EXPECT_EQ(draws, firstDraws(1, 0, StreamPurpose::sweep));
  EXPECT_NE(draws, firstDraws(2, 0, StreamPurpose::sweep));
  EXPECT_NE(draws, firstDraws(1, 1, StreamPurpose::sweep));
  EXPECT_NE(draws, firstDraws(1, 0, StreamPurpose::firstTopics));
  EXPECT_NE(draws, firstDraws(1ull << 32 | 1, 0, StreamPurpose::sweep)) << "the seed's high bits count";
  for (double u : draws) {
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
  }
  ShardStream stream(7, 3, StreamPurpose::sweep);
  for (int k = 0; k < 1000; ++k) {
    const int below = stream.below(5);
    ASSERT_TRUE(below >= 0 && below < 5) << below;
  }
}

}  // namespace
}  // namespace velmora
