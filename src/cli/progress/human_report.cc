#include "cli/progress/human_report.h"

#include <cmath>
#include <cstdio>

#include "cli/progress/block_summary.h"
#include "cli/progress_line.h"

namespace velmora::cli {

void ReportSink::progress(long, const char*) {}

HumanReport::HumanReport(HumanReportSetup setup, ReportSink& sink)
    : setup_(std::move(setup)), sink_(sink), start_(Clock::now()) {}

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

// The rate is that of this process's iterations: a resumed run did the
// first ones before it began. After one iteration alone no time is
// foretold: the first sweep from a random start is the slowest (twice a
// later one on the demo), and its rate foretold twice the run's time.
std::string HumanReport::timing(long done, long total, Clock::time_point now) const {
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const long doneHere = done - resumedAfter_;
  if (doneHere < 2 && done < total) return formatDuration(elapsed) + " elapsed";
  const double left = doneHere <= 0 ? 0.0
                                    : elapsed / static_cast<double>(doneHere) *
                                          static_cast<double>(total - done);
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
  if (resumedAfter_ < 0) resumedAfter_ = view.iteration;
  const long done = view.iteration + 1L;
  const bool burnin = view.iteration < view.N;
  sink_.progress(done, burnin ? "burn-in" : "sampling");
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
  sink_.printLine(line + "; " + timing(done, view.totalIterations, now));
}

// Where the run stands: "burn-in 170/300" or "sampling 20/50".
std::string HumanReport::phaseAt(int iterationsDone) const {
  if (iterationsDone <= setup_.N)
    return "burn-in " + std::to_string(iterationsDone) + "/" + std::to_string(setup_.N);
  return "sampling " + std::to_string(iterationsDone - setup_.N) + "/" +
         std::to_string(static_cast<long>(setup_.NS) * setup_.LAG);
}

// The burn-in's log-likelihood as far as the run came: at its end, or at
// the last burn-in iteration an interrupted run did.
std::string HumanReport::burninLoglik(const FitResults& results) const {
  const int done = results.report.iterationsDone;
  if (!results.report.stopped || done >= setup_.N) {
    if (results.loglikTrace.empty()) return "";
    return "; loglik/token " + perToken(results.loglikTrace.back()) + " at the end of the burn-in";
  }
  if (done < 1 || static_cast<std::size_t>(done) > results.loglikTrace.size()) return "";
  return "; loglik/token " + perToken(results.loglikTrace[static_cast<std::size_t>(done) - 1]) +
         " at burn-in iteration " + std::to_string(done);
}

// " in 0:19", or after a resume " (resumed after iteration 129: 271 in
// 0:19)": the time is this process's alone.
std::string HumanReport::timeTaken(int iterationsDone, double elapsed) const {
  if (resumedAfter_ <= 0) return " in " + formatDuration(elapsed);
  return " (resumed after iteration " + std::to_string(resumedAfter_) + ": " +
         std::to_string(iterationsDone - resumedAfter_) + " in " + formatDuration(elapsed) + ")";
}

void HumanReport::finish(const FitResults& results) {
  const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
  std::vector<const double*> alpha;
  for (const auto& vector : results.classAlpha) alpha.push_back(vector.data());
  const int done = results.report.iterationsDone;
  std::string line;
  if (results.report.stopped) {
    const long total = setup_.N + static_cast<long>(setup_.NS) * setup_.LAG;
    // The tool's observers stop a run only for an interrupt (SIGINT,
    // SIGTERM; run_checkpointer.h).
    line = "interrupted after iteration " + std::to_string(done) + " of " +
           std::to_string(total) + " (" + phaseAt(done) + ")" + timeTaken(done, elapsed);
  } else {
    line = "done: " + std::to_string(done) + " iterations" + timeTaken(done, elapsed);
  }
  line += burninLoglik(results);
  line += "; beta " + shortNumber(results.beta) + ", " +
          summarizeAlpha(alpha.data(), setup_.classTopics);
  sink_.printLine(line);
}

}  // namespace velmora::cli
