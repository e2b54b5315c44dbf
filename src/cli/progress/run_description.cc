#include "cli/progress/run_description.h"

#include <string>
#include <vector>

#include "cli/counted.h"
#include "cli/progress/block_summary.h"

namespace velmora::cli {
namespace {

std::vector<long long> documentsPerClass(const ModelSetup& setup) {
  std::vector<long long> documents(setup.classNames.size(), 0);
  for (int c : setup.docClass) documents[static_cast<std::size_t>(c)] += 1;
  return documents;
}

std::string describeSchedule(const FitOptions& options) {
  std::string text = "burn-in of " + counted(options.burnin, "iteration") + ", then " +
                     counted(options.samples, "sample") + " " +
                     counted(options.lag, "iteration") + " apart; alpha step " +
                     alphaStepName(options.alphaStep) + " (" + alphaRuleName(options.alphaRule) +
                     " rule)";
  if (options.fixedAlpha && options.fixedBeta) return text + ", alpha and beta fixed";
  const std::string what = options.fixedAlpha ? "beta" : options.fixedBeta ? "alpha" : "alpha and beta";
  text += ", " + what + " re-estimated ";
  if (options.optimizeAfter == 0 && options.optimizeEvery == 1) return text + "at every iteration";
  text += "from iteration " + std::to_string(options.optimizeAfter);
  if (options.optimizeEvery > 1)
    text += ", every " + std::to_string(options.optimizeEvery) + " iterations";
  return text;
}

// The sampler, its partitions and its sweep's threads.
std::string describeSampler(const FitOptions& options, long long ntokens) {
  const int threads = sweepThreads(options, ntokens);
  const std::string onThreads =
      " on " + std::to_string(threads) + (threads == 1 ? " thread" : " threads");
  if (options.sampler == Sampler::kExact) return "sampler exact (the MATLAB function's), its sweep" + onThreads;
  return "sampler sparse, " + std::to_string(options.partitions) + " partitions, its sweep" +
         onThreads;
}

}  // namespace

// The human report's opening lines: the corpus, the classes, the blocks
// and the schedule.
void describeRun(HumanReport& report, const FitOptions& options, const Corpus& input,
                 const ModelSetup& setup) {
  report.printLine("velmora fit: " + counted(input.ND, "document") + ", " +
                   counted(input.NW, "word") + ", " +
                   counted(static_cast<long long>(input.tokenWord.size()), "token"));
  report.printLine(describeClasses(setup.classNames, documentsPerClass(setup)));
  report.printLine(describeBlocks(setup.classTopics));
  report.printLine(describeSchedule(options));
  report.printLine(describeSampler(options, static_cast<long long>(input.tokenWord.size())));
}

}  // namespace velmora::cli
