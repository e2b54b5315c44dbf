// A whole small run pinned to the bit: its inputs and its exact results
// (doubles as 64-bit hex) and printed text are committed under
// tests/data. In the 64-bit build any change of a single bit in any result
// fails here.
// VELMORA_WRITE_GOLDEN=1 rewrites the files from the current build, which
// is only ever right after a deliberate change of the defined behaviour.
//
// The 32-bit build evaluates in the x87 unit, and its doubles differ from
// the committed ones in the last bits (measured with g++ 12: up to 9 ulps
// at -O2 and 11 at -O0, the most in the alpha vectors and the samples,
// which gather the rounding of 30 re-estimations). There the doubles are
// compared within kWholeRunUlps; the topics, the visiting order, the counts
// and the printed text agree exactly, and are compared exactly. The files
// are written by the 64-bit build only.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "exactness.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace velmora {
namespace {

const std::string kDataDir = VELMORA_TEST_DATA_DIR;

// Under x87 only: about three times the largest difference measured.
constexpr std::int64_t kWholeRunUlps = 32;

std::string hexOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[20];
  std::snprintf(text, sizeof text, "%016" PRIx64, bits);
  return text;
}

// The run: 300 tokens over 30 documents of three classes, NT = 6 (two
// topics a block). Beta starts at 0.5 and class 1's alpha at 1.0, so the
// half-whole and whole branches of psi are taken too.
void goldenInputs(Corpus& corpus, FitConfig& config) {
  corpus.NW = 40;
  corpus.ND = 30;
  std::uint32_t x = 12345;
  auto next = [&x](std::uint32_t range) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 8) % range);
  };
  for (int d = 0; d < corpus.ND; ++d) corpus.docClass.push_back(d % 3);
  for (int j = 0; j < 300; ++j) {
    const int d = next(30);
    // Words 0..13 are common, 14..39 lean to one class each.
    const int c = corpus.docClass[d];
    const int w = next(2) == 0 ? next(14) : 14 + c * 9 + next(8);
    corpus.tokenDoc.push_back(d);
    corpus.tokenWord.push_back(w);
  }
  config.classTopics = {2, 2, 2};
  config.classAlpha = {{0.3, 0.3, 0, 0, 0, 0},
                       {0.3, 0.3, 1.0, 1.0, 0, 0},
                       {0.3, 0.3, 0, 0, 0.3, 0.3}};
  config.beta = 0.5;
  config.N = 30;
  config.NS = 3;
  config.LAG = 5;
  config.SEED = 7;
}

void writeDoubles(std::ostream& out, const std::string& name,
                  const std::vector<double>& values) {
  out << name;
  for (double v : values) out << ' ' << hexOf(v);
  out << '\n';
}

void writeInts(std::ostream& out, const std::string& name,
               const std::vector<int>& values) {
  out << name;
  for (int v : values) out << ' ' << v;
  out << '\n';
}

// The results as named lines: the form written and the form compared.
std::string resultLines(const FitResults& results) {
  std::ostringstream out;
  for (std::size_t s = 0; s < results.wordTopicSamples.size(); ++s)
    writeDoubles(out, "PHI" + std::to_string(s + 1), results.wordTopicSamples[s]);
  for (std::size_t s = 0; s < results.docTopicSamples.size(); ++s)
    writeDoubles(out, "THETA" + std::to_string(s + 1), results.docTopicSamples[s]);
  writeDoubles(out, "LOGLIK", results.loglikTrace);
  for (std::size_t c = 0; c < results.classAlpha.size(); ++c)
    writeDoubles(out, "ALPHAOUT" + std::to_string(c + 1), results.classAlpha[c]);
  writeDoubles(out, "BETAOUT", {results.beta});
  writeInts(out, "tokenTopic", results.tokenTopic);
  writeInts(out, "tokenOrder", results.tokenOrder);
  writeInts(out, "topicCount", results.topicCount);
  return out.str();
}

std::string inputLines(const Corpus& corpus, const FitConfig& config) {
  std::ostringstream out;
  out << "NW " << corpus.NW << "\nND " << corpus.ND << '\n';
  writeInts(out, "docClass", corpus.docClass);
  writeInts(out, "tokenWord", corpus.tokenWord);
  writeInts(out, "tokenDoc", corpus.tokenDoc);
  writeInts(out, "classTopics", config.classTopics);
  for (std::size_t c = 0; c < config.classAlpha.size(); ++c)
    writeDoubles(out, "ALPHA" + std::to_string(c + 1), config.classAlpha[c]);
  writeDoubles(out, "BETA", {config.beta});
  out << "N " << config.N << "\nNS " << config.NS << "\nLAG " << config.LAG
      << "\nSEED " << config.SEED << '\n';
  return out.str();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double doubleOfHex(const std::string& hex) {
  const std::uint64_t bits = std::stoull(hex, nullptr, 16);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool isIntegerLine(const std::string& name) {
  return name == "tokenTopic" || name == "tokenOrder" || name == "topicCount";
}

// One line of doubles under x87: the same count of values, each within
// the whole run's bound.
void expectCloseDoubles(const std::string& actual, const std::string& expected,
                        const std::string& name) {
  std::istringstream a(actual), e(expected);
  std::string hexA, hexE;
  a >> hexA;
  e >> hexE;
  ASSERT_EQ(hexA, hexE) << "the lines name different results";
  for (int i = 0; e >> hexE; ++i) {
    ASSERT_TRUE(a >> hexA) << name << " has fewer values";
    EXPECT_SAME_DOUBLE_WITHIN(doubleOfHex(hexA), doubleOfHex(hexE), kWholeRunUlps)
        << name << "[" << i << "]";
  }
  EXPECT_FALSE(a >> hexA) << name << " has more values";
}

// Compares line by line so that a failure names the result that moved.
void expectSameLines(const std::string& actual, const std::string& expected) {
  std::istringstream a(actual), e(expected);
  std::string lineA, lineE;
  while (std::getline(e, lineE)) {
    ASSERT_TRUE(std::getline(a, lineA)) << "missing: " << lineE.substr(0, 40);
    const std::string name = lineE.substr(0, lineE.find(' '));
    if (kX87Evaluation && !isIntegerLine(name))
      expectCloseDoubles(lineA, lineE, name);
    else
      EXPECT_EQ(lineA, lineE) << "in " << name;
  }
  EXPECT_FALSE(std::getline(a, lineA)) << "extra: " << lineA.substr(0, 40);
}

TEST(GoldenRun, ReproducesEveryBitAndEveryPrintedCharacter) {
  Corpus corpus;
  FitConfig config;
  goldenInputs(corpus, config);
  StandaloneHost host(nullptr);
  const FitResults results = fit(corpus, config, host.host());

  const std::string inputsPath = kDataDir + "/golden_run_inputs.txt";
  const std::string resultsPath = kDataDir + "/golden_run_results.txt";
  const std::string reportPath = kDataDir + "/golden_run_report.txt";
  if (std::getenv("VELMORA_WRITE_GOLDEN") != nullptr) {
    if (kX87Evaluation) GTEST_FAIL() << "the golden files come from the 64-bit build";
    std::ofstream(inputsPath, std::ios::binary) << inputLines(corpus, config);
    std::ofstream(resultsPath, std::ios::binary) << resultLines(results);
    std::ofstream(reportPath, std::ios::binary) << host.captured();
    GTEST_SKIP() << "golden files written";
  }
  // The committed inputs are those of the run, so the files describe it.
  EXPECT_EQ(inputLines(corpus, config), readFile(inputsPath));
  expectSameLines(resultLines(results), readFile(resultsPath));
  EXPECT_EQ(host.captured(), readFile(reportPath));
}

}  // namespace
}  // namespace velmora
