#include "cli/progress/human_report.h"

#include <cmath>
#include <cstdio>

#include "cli/progress/block_summary.h"

namespace velmora::cli {

HumanReport::HumanReport(HumanReportSetup setup, ProgressHost& host)
    : setup_(std::move(setup)), host_(host), start_(Clock::now()) {}

RunObserver HumanReport::observer() { return RunObserver{this, &HumanReport::afterIteration}; }

bool HumanReport::afterIteration(void* self, const IterationView& view) {
  static_cast<HumanReport*>(self)->report(view);
  return true;
}

// The first and last iteration of each phase, and one every interval.
bool HumanReport::lineDue(const IterationView& view, Clock::time_point now) const {
  const int i = view.iteration;
  if (i == 0 || i == view.N - 1 || i == view.N || i == view.totalIterations - 1) return true;
  if (!anyLine_) return true;
  return std::chrono::duration<double>(now - lastLine_).count() >= setup_.intervalSeconds;
}

std::string HumanReport::timing(long done, long total, Clock::time_point now) const {
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const double left = elapsed / static_cast<double>(done) * static_cast<double>(total - done);
  return formatDuration(elapsed) + " elapsed, " + formatDuration(left) + " left";
}

std::string HumanReport::perToken(double loglik) const {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", loglik / static_cast<double>(setup_.tokens));
  return text;
}

// Where the view is ahead, this sweep's alpha is the last view's if that
// was ahead too, or if no re-estimation came between them.
std::string HumanReport::sweptAlpha(const IterationView& view) const {
  if (!view.aheadOfSweep) return summarizeAlpha(view.classAlpha, setup_.classTopics);
  const int i = view.iteration;
  const bool reestimatedAtStart = setup_.reestimatesAlpha && i >= setup_.optimizeAfter &&
                                  (i - setup_.optimizeAfter) % setup_.optimizeEvery == 0;
  return lastAhead_ || !reestimatedAtStart ? lastAlpha_ : std::string();
}

void HumanReport::report(const IterationView& view) {
  const long done = view.iteration + 1L;
  const bool burnin = view.iteration < view.N;
  host_.progress(done, burnin ? "burn-in" : "sampling");
  const Clock::time_point now = Clock::now();
  const std::string alpha = burnin ? sweptAlpha(view) : std::string();
  lastAhead_ = burnin && view.aheadOfSweep;
  if (burnin) lastAlpha_ = summarizeAlpha(view.classAlpha, setup_.classTopics);
  if (!lineWaiting_ && !lineDue(view, now)) return;
  if (burnin && alpha.empty()) {
    lineWaiting_ = true;
    return;
  }
  lineWaiting_ = false;
  lastLine_ = now;
  anyLine_ = true;
  std::string line;
  if (burnin) {
    line = "burn-in " + std::to_string(done) + "/" + std::to_string(view.N) +
           ": loglik/token " + perToken(view.loglik) + ", beta " + shortNumber(view.beta) +
           ", " + alpha;
  } else {
    const long sampling = static_cast<long>(view.totalIterations) - view.N;
    line = "sampling " + std::to_string(done - view.N) + "/" + std::to_string(sampling) +
           " (sample " + std::to_string(view.samplesTaken) + "/" + std::to_string(setup_.NS) +
           ")";
  }
  host_.printLine(line + "; " + timing(done, view.totalIterations, now));
}

void HumanReport::finish(const FitResults& results) {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  std::vector<const double*> alpha;
  for (const auto& vector : results.classAlpha) alpha.push_back(vector.data());
  std::string line = "done: " + std::to_string(results.report.iterationsDone) +
                     " iterations in " + formatDuration(elapsed);
  if (!results.loglikTrace.empty())
    line += "; loglik/token " + perToken(results.loglikTrace.back()) +
            " at the end of the burn-in";
  line += "; beta " + shortNumber(results.beta) + ", " +
          summarizeAlpha(alpha.data(), setup_.classTopics);
  host_.printLine(line);
}

}  // namespace velmora::cli
