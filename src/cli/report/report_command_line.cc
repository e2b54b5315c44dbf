#include "cli/report/report_command_line.h"

namespace velmora::cli {
namespace {

const char* const kReportFooter = R"(DESCRIPTION
  velmora report writes report.html into MODEL_DIR, a directory that
  velmora fit wrote, from its model.mat and summary.json: one HTML file
  that opens offline in any browser and makes no network request. It shows
  the inter-topic map (topics placed by classical scaling of their
  Jensen-Shannon divergences, sized by their share of the tokens, coloured
  by block), a topic's top words ranked by relevance with a lambda slider,
  a word's distribution over the topics, the classes' mean topic
  proportions as a heat map, the burn-in's log-likelihood, beta and each
  class's alpha, the run's record, coherence per topic where summary.json
  gives it, and a document browser. velmora fit writes the same file into
  its output unless told --no-report.

  The page is written to a hidden file beside report.html and renamed into
  place; a report.html that velmora did not write is never replaced. A
  model.mat without samples (--store-samples none) cannot make a report.

EXIT STATUS
  0 on success, 1 on a missing or unreadable file (the message names it) or
  a failure to write, 2 on a usage error.

EXAMPLE
  velmora report kjv-model && xdg-open kjv-model/report.html)";

}  // namespace

CLI::App* addReportCommand(CLI::App& app, ReportOptions& options) {
  CLI::App* report = app.add_subcommand(
      "report", "Write report.html, the interactive report of a fit, into its directory");
  report->footer(kReportFooter);
  report->add_option("MODEL_DIR", options.modelDir, "The directory velmora fit wrote")
      ->required()->type_name("DIR");
  report->add_flag("-q,--quiet", options.quiet, "Say nothing on success");
  return report;
}

void addNoReportOption(CLI::App& fit, FitOptions& options) {
  fit.add_flag_callback("--no-report", [&options] { options.writeReport = false; },
                        "Do not write report.html (see OUTPUT)")
      ->group("Output");
}

}  // namespace velmora::cli
