/*
 * Turns one Python call into a Corpus and a FitConfig, runs the sampler on them and returns the
 * samples as NumPy arrays. The report for people, where asked for, and the RunWatch observe the
 * run, with the checkpoints wrapped around them. All of them share the one watch, and its error
 * field decides at the end whether results or an exception leave. The steps after the run go in a
 * fixed order: report, checkpoints, then the watch's error.
 */
#include "python/fit_call.h"

#include <stdexcept>

#include "python/numpy_results.h"
#include "python/people_report.h"
#include "python/python_host.h"
#include "python/run_watch.h"
#include "python/sampler_arguments.h"
#include "sampler/api/fit.h"

namespace py = pybind11;

namespace velmora::python {
namespace {

// IndexArray's c_style flag makes the data one contiguous block, so pointer plus size covers it.
// The copy lets the fit read plain C++ memory while the GIL is released.
std::vector<int> toVector(const IndexArray& array) {
  const int* data = array.data();
  return std::vector<int>(data, data + array.size());
}

AlphaRule alphaRuleOf(const std::string& name) {
  if (name == "joint") return AlphaRule::kJointBlocks;
  if (name == "per-class") return AlphaRule::kPerClass;
  throw py::value_error("alpha_rule must be 'joint' or 'per-class', not '" + name + "'");
}

Corpus corpusOf(const PythonFitArguments& a) {
  Corpus corpus;
  corpus.NW = a.NW;
  corpus.ND = a.ND;
  corpus.tokenWord = toVector(a.tokenWord);
  corpus.tokenDoc = toVector(a.tokenDoc);
  corpus.docClass = toVector(a.docClass);
  return corpus;
}

FitConfig configOf(const PythonFitArguments& a) {
  FitConfig config;
  config.classTopics = a.classTopics;
  config.classAlpha = a.classAlpha;
  config.beta = a.beta;
  config.N = a.N;
  config.NS = a.NS;
  config.LAG = a.LAG;
  config.SEED = a.SEED;
  config.options.alphaRule = alphaRuleOf(a.alphaRule);
  config.options.reestimateAlpha = a.reestimateAlpha;
  config.options.reestimateBeta = a.reestimateBeta;
  applySamplerArguments(a.samplerChoice, config.options);
  config.options.sampleLayout = a.columnMajor ? SampleLayout::kColumnMajor : SampleLayout::kRowMajor;
  config.sampleKeeping = a.keepMean ? SampleKeeping::kMean : SampleKeeping::kEvery;
  return config;
}

// Takes the optimisation schedule from config.options, so configOf must have run first.
cli::HumanReportSetup reportSetupOf(const PythonFitArguments& a, const Corpus& corpus,
                                    const FitConfig& config) {
  return {static_cast<long long>(corpus.tokenWord.size()), config.classTopics, config.N,
          config.NS, config.LAG, a.reportInterval, config.options.reestimateAlpha,
          config.options.optimizeAfter, config.options.optimizeEvery};
}

}  // namespace

py::dict fitFromPython(const PythonFitArguments& arguments) {
  const Corpus corpus = corpusOf(arguments);
  FitConfig config = configOf(arguments);
  // Comes before FitCheckpoints is built, since its constructor already removes leftover files at
  // the checkpoint path.
  const std::string error = findInputError(corpus, config);
  if (!error.empty()) throw py::value_error(error);

  FitCheckpoints checkpoints(arguments.checkpoints);
  RunWatch watch{arguments.onIteration, std::nullopt};
  const bool people = arguments.peopleReport && !arguments.onLine.is_none();
  PythonReportSink sink(arguments.onLine, watch);
  std::optional<cli::HumanReport> report;
  if (people) report.emplace(reportSetupOf(arguments, corpus, config), sink);
  ObserverPair observers(report ? report->observer() : RunObserver{}, watch.observer());
  checkpoints.attach(config, report ? observers.observer() : watch.observer());
  FitResults results;
  {
    // The host lives inside the GIL's release: its memory goes back as the
    // run ends, however it ends. With the report for people it drops the
    // sampler's own text.
    PythonHost host(people ? py::none() : arguments.onLine, watch);
    {
      py::gil_scoped_release released;
      try {
        results = fit(corpus, config, host.host());
      } catch (const ResumeError& refused) {
        // Thrown without the GIL, which is fine for py::value_error: it is a plain C++ exception
        // until pybind11 translates it, after released has taken the GIL back.
        throw py::value_error(checkpoints.refused(refused.what()));
      }
    }
    host.flush();
  }
  if (report) report->finish(results);
  checkpoints.finish(watch);
  // Last, because checkpoints.finish may still add a note to this same error object.
  if (watch.error) throw std::move(*watch.error);
  return resultsToNumpy(std::move(results), corpus.NW, corpus.ND, arguments.columnMajor);
}

}  // namespace velmora::python
