// Where the report for people (human_report.h) sends what it makes: each
// line, and the iterations done for a live display. The tool's sink is its
// ProgressHost (standard output, the live line on a terminal); Python's
// hands the lines to its logger. The report's text is the same in both.
#pragma once

#include <string>

namespace velmora::cli {

class ReportSink {
 public:
  virtual ~ReportSink() = default;

  // A line of the report, without its newline.
  virtual void printLine(const std::string& line) = 0;
  // The iterations done and the phase ("burn-in", "sampling"), after
  // every iteration; nothing by default.
  virtual void progress(long done, const char* phase);
};

}  // namespace velmora::cli
