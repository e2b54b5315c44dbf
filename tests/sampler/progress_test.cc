/*
 * Checks the text that the burn-in progress report sends to the host, first by calling
 * printBurninProgress directly and then through a whole run. The direct tests wire a fixture with
 * setUp, overwrite the values to be printed and compare the captured text byte for byte. The run
 * test parses the captured text and matches its reports against the log-likelihood trace that the
 * same run filled in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>

#include "sampler/sampler_fixture.h"

namespace velmora {
namespace {

TEST(BurninProgress, ReportFormatByteForByte) {
  SamplerFixture f;
  f.classTopics = {3};
  f.alpha = {{0.5, 0.5, 0.5}};
  f.NW = 1;
  f.ND = 1;
  f.docClass = {0};
  SamplerState& s = f.setUp(0.1);
  // setUp derives the total and beta from its own inputs (a total of 0 here, as N and NS are 0),
  // so they have to be overwritten after it.
  s.loop.totalIterations = 150;
  s.loop.beta = 0.0123456789;
  s.joint.jointAlpha[0] = 0.1;
  s.joint.jointAlpha[1] = 12.25;
  s.joint.jointAlpha[2] = std::numeric_limits<double>::quiet_NaN();

  // Iteration 9 is no multiple of ten and prints nothing; 20 does report, with beta 0.0123456789
  // rounded to 0.012346.
  printBurninProgress(s, 9, -1.0);
  EXPECT_EQ(f.standalone.captured(), "");
  printBurninProgress(s, 20, -1234.5678915);
  EXPECT_EQ(f.standalone.captured(),
            "Burnin iteration: 20/150, beta=0.012346, loglik=-1234.567892\n"
            "alpha= 0.100000 12.250000 nan \n"
            "\n");
  EXPECT_EQ(f.standalone.refreshCount(), 1);
}

// The per-class rule prints the iteration line alone.
TEST(BurninProgress, ShortReportOfThePerClassRule) {
  SamplerFixture f;
  f.classTopics = {2};
  f.alpha = {{0.5, 0.5}};
  f.NW = 1;
  f.ND = 1;
  f.docClass = {0};
  // Has to be set before setUp, which copies the options into the state.
  f.options.alphaRule = AlphaRule::kPerClass;
  SamplerState& s = f.setUp(0.1);
  s.loop.totalIterations = 7;
  s.loop.beta = 2.5;
  printBurninProgress(s, 0, 3.0);
  EXPECT_EQ(f.standalone.captured(), "Burnin iteration: 0/7, beta=2.500000, loglik=3.000000\n");
  EXPECT_EQ(f.standalone.refreshCount(), 1);
}

// N = 25 with NS = 10 and LAG = 5: reports at 0, 10 and 20, each showing
// the 75 iterations of the whole run and the values of that iteration.
TEST(BurninProgress, ReportsEveryTenthBurninIterationOfARun) {
  SamplerFixture f;
  f.classTopics = {2, 1};
  f.alpha = {{0.4, 0.4, 0.0}, {0.4, 0.4, 0.3}};
  fillSmallCorpus(f, 6, 4, 7);
  f.N = 25;
  f.NS = 10;
  f.LAG = 5;
  f.run(0.1, 3);
  const std::string& text = f.standalone.captured();
  const std::regex report(
      "Burnin iteration: ([0-9]+)/75, beta=[0-9]+\\.[0-9]{6}, loglik=(-?[0-9]+\\.[0-9]{6})\n"
      "alpha= ([0-9]+\\.[0-9]{6} ){3}\n\n");
  std::vector<int> reported;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), report);
       it != std::sregex_iterator(); ++it) {
    const int iteration = std::stoi((*it)[1]);
    reported.push_back(iteration);
    char loglik[64];
    // The trace value goes through the same six-decimal format, so the two are compared as text.
    std::snprintf(loglik, sizeof loglik, "%f", f.loglikTrace[iteration]);
    EXPECT_EQ((*it)[2], loglik);
  }
  EXPECT_EQ(reported, (std::vector<int>{0, 10, 20}));
  // Three reports and ten sample lines, nothing else.
  const std::string reportsOnly = std::regex_replace(text, report, "");
  EXPECT_EQ(std::regex_replace(reportsOnly,
                               std::regex("Obtain sample: ([0-9]+)/10, beta=[0-9.]+\n"), ""),
            "");
  EXPECT_EQ(f.standalone.refreshCount(), 13);
}

}  // namespace
}  // namespace velmora
