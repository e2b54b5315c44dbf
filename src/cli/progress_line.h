// The host of a run of the tool: the sampler's memory comes from a
// StandaloneHost and, with --report exact, its banner and report lines go
// to standard output as they are (nowhere with --report human, whose lines
// come through printLine, or with --quiet). On a terminal, a live line on
// standard error shows the iteration, the phase and the time left. Under
// --report exact the live line reads the "Burnin iteration: i/total" and
// "Obtain sample: k/NS" lines and is redrawn when the sampler asks the host
// to refresh; under --report human the run's observer tells it (progress).
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "cli/progress/report_sink.h"
#include "standalone_host/standalone_host.h"

namespace velmora::cli {

struct RunSchedule {
  int N = 0;    // burn-in iterations
  int NS = 0;   // samples
  int LAG = 1;  // iterations between samples
};

class ProgressHost : public ReportSink {
 public:
  // showLiveLine: draw the live line on liveOutput (standard error when it
  // is a terminal); quiet: print nothing at all; samplerText: pass the
  // sampler's own text on to standard output.
  ProgressHost(RunSchedule schedule, bool quiet, bool showLiveLine,
               std::FILE* liveOutput = stderr, bool samplerText = true);
  ~ProgressHost() override;
  ProgressHost(const ProgressHost&) = delete;
  ProgressHost& operator=(const ProgressHost&) = delete;

  const Host& host() const { return host_; }

  // Removes the live line, for the end of the run.
  void finish();

  // The iterations done and the phase ("burn-in", "sampling"), from the
  // run's observer; the live line is redrawn at most a few times a second.
  void progress(long done, const char* phase) override;
  // A line of the report to standard output, the live line erased first.
  void printLine(const std::string& line) override;

 private:
  static void* allocate(void* self, std::size_t count, std::size_t size);
  static void release(void* self, void* block);
  static void print(void* self, const char* text);
  static void refresh(void* self);

  void notice(const char* text);
  void noteDone(long done);
  void draw();
  void erase();

  StandaloneHost memory_;  // memory and standard output
  Host host_;
  RunSchedule schedule_;
  bool quiet_;
  bool samplerText_;
  bool showLiveLine_;
  std::FILE* liveOutput_;
  bool lineShown_ = false;
  const char* phase_ = "starting";
  long done_ = 0;  // iterations done, as far as the printed lines tell
  long doneBefore_ = -1;  // done before this process began (a resume's), once known
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDrawn_;
};

// "1:05" or "1:02:05".
std::string formatDuration(double seconds);

}  // namespace velmora::cli
