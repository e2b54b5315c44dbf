// The report for people on standard output (--report human, the default),
// built on the run's observer: a line at the first and the last burn-in
// iteration and every few seconds between, in a log file as on a
// terminal, with the iteration of the phase, the log-likelihood per token
// (the figure MALLET and tomotopy print), beta, alpha as one total per
// block, the time so far and the time left; then the sampling phase the
// same way, and a closing line with the final priors. The priors shown are
// those the iteration's sweep used: where the run made the next
// re-estimation ahead of the sweep (IterationView::aheadOfSweep) the
// view shows the next sweep's alpha, so the report remembers the one
// before; a line whose sweep's alpha no view showed waits an iteration.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "cli/progress/report_sink.h"
#include "sampler/api/fit.h"

namespace velmora::cli {

struct HumanReportSetup {
  long long tokens = 0;
  std::vector<int> classTopics;
  int N = 0;
  int NS = 0;
  int LAG = 1;
  // The least time between two progress lines; 0 prints every iteration.
  double intervalSeconds = 5.0;
  // When the run re-estimates alpha (SamplerOptions).
  bool reestimatesAlpha = true;
  int optimizeAfter = 0;
  int optimizeEvery = 1;
};

class HumanReport {
 public:
  // Lines go to sink: the tool's ProgressHost (nowhere with --quiet), which
  // also keeps the live line on a terminal up to date, or Python's logger.
  HumanReport(HumanReportSetup setup, ReportSink& sink);

  // The observer to give the run; it never stops it.
  RunObserver observer();
  // The closing line, once the run is over: what was done, or for a run
  // that was interrupted, after which iteration of which phase, with no
  // figure the run did not reach.
  void finish(const FitResults& results);

  // "1189 documents ... tokens" and the like, before the run.
  void printLine(const std::string& line) { sink_.printLine(line); }

 private:
  using Clock = std::chrono::steady_clock;

  static bool afterIteration(void* self, const IterationView& view);
  void report(const IterationView& view);
  bool lineDue(const IterationView& view, Clock::time_point now) const;
  std::string timing(long done, long total, Clock::time_point now) const;
  std::string perToken(double loglik) const;
  std::string phaseAt(int iterationsDone) const;
  std::string burninLoglik(const FitResults& results) const;
  std::string timeTaken(int iterationsDone, double elapsed) const;
  // Alpha by block as this iteration's sweep used it, where the views have
  // shown it (empty otherwise).
  std::string sweptAlpha(const IterationView& view) const;

  HumanReportSetup setup_;
  ReportSink& sink_;
  Clock::time_point start_;
  Clock::time_point lastLine_;
  bool anyLine_ = false;
  // The iterations done before this process began (a resumed run's), from
  // the first view; -1 before it.
  long resumedAfter_ = -1;
  bool lineWaiting_ = false;  // a line was due but the sweep's alpha was unseen
  // Alpha as the last view showed it, and whether that view was of a
  // re-estimation ahead of the next sweep (so the next sweep's alpha).
  bool lastAhead_ = false;
  std::string lastAlpha_;
};

}  // namespace velmora::cli
