// report_fixture: writes the report page of a synthetic model, for the
// browser tests and the measurements of docs/performance.md, without a
// fit.
//
//   report_fixture OUTPUT.html [--topics 4,3,3] [--words 2000] [--documents 300]
//                  [--samples 3] [--burnin 200] [--support 200] [--seed 1]
//                  [--json FILE] [--no-coherence] [--plain-text]

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "report/report_json.h"
#include "report/report_page.h"
#include "synthetic_model.h"

namespace {

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (!file) throw std::runtime_error(path + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  velmora::tools::SyntheticModelOptions options;
  std::string output, jsonPath;
  bool noCoherence = false, plainText = false;
  CLI::App app("Writes the report page of a synthetic model");
  app.add_option("OUTPUT", output, "The page to write")->required();
  app.add_option("--topics", options.classTopics, "Topics of each class, the shared class first")
      ->delimiter(',');
  app.add_option("--words", options.NW, "NW")->check(CLI::Range(1, 10000000));
  app.add_option("--documents", options.ND, "ND")->check(CLI::Range(1, 10000000));
  app.add_option("--samples", options.NS, "Samples averaged")->check(CLI::Range(1, 1000));
  app.add_option("--burnin", options.burnin, "Iterations of the traces")->check(CLI::Range(0, 1000000));
  app.add_option("--support", options.supportWords, "Words above each topic's floor")
      ->check(CLI::Range(1, 10000000));
  app.add_option("--seed", options.seed, "Seed");
  app.add_option("--json", jsonPath, "Also write the report's JSON here");
  app.add_flag("--no-coherence", noCoherence, "Leave the coherence scores out");
  app.add_flag("--plain-text", plainText, "No markup, quotes or UTF-8 in words and names");
  CLI11_PARSE(app, argc, argv);
  options.coherence = !noCoherence;
  options.hostileText = !plainText;

  try {
    const auto start = std::chrono::steady_clock::now();
    const velmora::report::ReportInputs inputs = velmora::tools::syntheticModel(options);
    const auto made = std::chrono::steady_clock::now();
    const std::string json = velmora::report::reportJson(inputs);
    const auto computed = std::chrono::steady_clock::now();
    const std::string page = velmora::report::reportPage(json);
    writeFile(output, page);
    if (!jsonPath.empty()) writeFile(jsonPath, json);
    const auto seconds = [](auto a, auto b) { return std::chrono::duration<double>(b - a).count(); };
    std::printf("report_fixture: NT = %zu, NW = %d, ND = %d: model made in %.2f s, report "
                "computed in %.2f s; JSON %zu bytes, page %zu bytes\n",
                inputs.phiMean.size() / inputs.vocabulary.size(), options.NW, options.ND,
                seconds(start, made), seconds(made, computed), json.size(), page.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "report_fixture: %s\n", error.what());
    return 1;
  }
  return 0;
}
