#include "numeric/mersenne_twister.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

namespace velmora {
namespace {

// The 624 words that seedMT stores, written out from the seeding rule: the
// seed forced odd, then x <- 69069 x modulo 2^32.
std::vector<std::uint32_t> seedingWords(std::uint32_t seed) {
  std::vector<std::uint32_t> words(624);
  std::uint32_t x = seed | 1u;
  words[0] = x;
  for (int j = 1; j < 624; ++j) {
    x *= 69069u;
    words[j] = x;
  }
  return words;
}

// The standard library's MT19937 loaded with those words, at position 624
// so that its next draw refills first.
std::mt19937 referenceEngine(std::uint32_t seed) {
  std::ostringstream text;
  for (std::uint32_t word : seedingWords(seed)) text << word << ' ';
  text << 624;
  std::istringstream in(text.str());
  std::mt19937 engine;
  in >> engine;
  EXPECT_FALSE(in.fail());
  return engine;
}

// Runs first: nothing in this program draws before it, so the generator
// has never been seeded.
TEST(MersenneTwister, AnUnseededGeneratorDrawsAsSeed4357) {
  const std::uint32_t expected[5] = {3510405877u, 4290933890u, 2191955339u,
                                     564929546u, 152112058u};
  for (std::uint32_t value : expected) EXPECT_EQ(randomMT(), value);
}

TEST(MersenneTwister, ListedFirstDraws) {
  seedMT(1);
  const std::uint32_t afterOne[5] = {3796174982u, 4182529786u, 2180050607u,
                                     3809380472u, 2960793660u};
  for (std::uint32_t value : afterOne) EXPECT_EQ(randomMT(), value);

  seedMT(4294967295ul);
  EXPECT_EQ(randomMT(), 1779771923u);

  seedMT(4357);
  EXPECT_EQ(randomMT(), 3510405877u);
}

TEST(MersenneTwister, MatchesTheStandardEngineLoadedWithTheSeedingWords) {
  const std::uint32_t seeds[] = {0u, 1u, 2u, 3u, 4356u, 4357u, 123456788u,
                                 123456789u, 2147483647u, 4294967294u,
                                 4294967295u};
  for (std::uint32_t seed : seeds) {
    std::mt19937 reference = referenceEngine(seed);
    seedMT(seed);
    for (int i = 0; i < 10000; ++i) {
      const std::uint32_t expected = static_cast<std::uint32_t>(reference());
      ASSERT_EQ(randomMT(), expected) << "seed " << seed << ", draw " << i + 1;
    }
  }
}

TEST(MersenneTwister, EvenSeedsDrawAsTheNextOddSeed) {
  for (std::uint32_t k : {0u, 1u, 77u, 2147483647u}) {
    seedMT(2 * k);
    std::vector<std::uint32_t> even(700);
    for (auto& value : even) value = randomMT();
    seedMT(2 * k + 1);
    for (std::size_t i = 0; i < even.size(); ++i)
      ASSERT_EQ(randomMT(), even[i]) << "k " << k << ", draw " << i + 1;
  }
}

TEST(MersenneTwister, OnlyTheLow32BitsOfTheSeedCount) {
  if (sizeof(unsigned long) < 8) GTEST_SKIP() << "unsigned long has 32 bits";
  // 5 * 2^32 + 12345, written so that a 32-bit build compiles it too.
  const unsigned long wide = static_cast<unsigned long>(0x500003039ull);
  seedMT(wide);
  const std::uint32_t first = randomMT();
  seedMT(12345ul);
  EXPECT_EQ(randomMT(), first);
}

// Each refill serves 624 draws: draws 1, 625, 1249 and 1873 refill. A
// reseed in the middle of a block restarts at a refill, so the draws that
// follow it equal a fresh run's.
TEST(MersenneTwister, RefillsEvery624DrawsAndReseedingDiscardsTheBlock) {
  std::mt19937 reference = referenceEngine(99);
  seedMT(99);
  std::vector<std::uint32_t> draws(1873);
  for (auto& value : draws) value = randomMT();
  for (std::size_t i = 0; i < draws.size(); ++i)
    ASSERT_EQ(draws[i], static_cast<std::uint32_t>(reference()));

  seedMT(99);
  for (int i = 0; i < 300; ++i) randomMT();
  seedMT(99);
  EXPECT_EQ(randomMT(), draws[0]);
  EXPECT_EQ(randomMT(), draws[1]);
}

}  // namespace
}  // namespace velmora
