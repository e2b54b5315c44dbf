/*
 * Builds one ordered JSON object from the options, corpus, setup and results, and writes it as
 * indented text. Small helpers return the sections or parts of them, and the order in which they
 * are listed is the order in the file. Convergence and the caller's own sections are added last,
 * to the otherwise complete object. The file is not touched until the whole text exists.
 */
#include "cli/write/summary_writer.h"

#include <nlohmann/json.hpp>

#include "cli/write/convergence_json.h"
#include "cli/write/json_numbers.h"
#include "cli/write/text_file.h"
#include "sampler/api/domain.h"

namespace velmora::cli {
namespace {

// Keys in the order written, inputs first.
using json = nlohmann::ordered_json;

json inputs(const FitOptions& options, const LabelledCorpus& corpus) {
  json stopwords = {{"builtIn", !options.keepStopwords},
                    {"files", options.stopwordFiles}};
  // A format that is not a text format gets null for stopwords, so the key is present either way.
  json given = {{"format", formatName(options.format)},
          {"files", corpus.files},
          {"stopwords", isTextFormat(options.format) ? stopwords : json()},
          {"keepDigits", options.keepDigits},
          {"minDocFreq", options.minDocFreq},
          {"maxDocFraction", options.maxDocFraction}};
  // A key set after construction goes to the end of an ordered object, so tokenRegex follows
  // maxDocFraction when it was given.
  if (!options.tokenRegex.empty()) given["tokenRegex"] = options.tokenRegex;
  return given;
}

// NT comes from the fit's results, the other sizes from the lengths of the corpus and setup
// vectors.
json sizes(const LabelledCorpus& corpus, const ModelSetup& setup, int NT) {
  return {{"NW", corpus.vocabulary.size()},
          {"ND", corpus.documents.size()},
          {"NT", NT},
          {"NC", setup.classNames.size()},
          {"tokens", corpus.tokenWord.size()}};
}

// Counts documents by their class, and tokens by the class of their document. With two classes,
// docClass {0, 1, 1} and tokenDoc {0, 0, 2}, documents becomes {1, 2} and tokens {2, 1}. Each
// docClass entry must be an index into classNames, and each tokenDoc entry one into docClass.
json classes(const LabelledCorpus& corpus, const ModelSetup& setup) {
  std::vector<long> documents(setup.classNames.size(), 0);
  std::vector<long> tokens(setup.classNames.size(), 0);
  for (int c : setup.docClass) ++documents[static_cast<std::size_t>(c)];
  for (int d : corpus.tokenDoc)
    ++tokens[static_cast<std::size_t>(setup.docClass[static_cast<std::size_t>(d)])];
  // An array from the start, because a default json value is null and would be written as null if
  // there were no classes.
  json list = json::array();
  for (std::size_t c = 0; c < setup.classNames.size(); ++c)
    list.push_back({{"class", c},
                    {"label", setup.classNames[c]},
                    {"topics", setup.classTopics[c]},
                    {"documents", documents[c]},
                    {"tokens", tokens[c]}});
  return list;
}

// The sparse sampler's results depend on its partitions, so the summary
// records them (the exact sampler has none), and the threads its sweep
// ran on, on which they do not.
json sampler(const FitOptions& options, long long ntokens) {
  json entry = {{"sampler", samplerName(options.sampler)}};
  if (options.sampler == Sampler::kSparse) entry["partitions"] = options.partitions;
  entry["threads"] = sweepThreads(options, ntokens);
  return entry;
}

// The token count is needed only to work out the number of sweep threads.
json run(const FitOptions& options, long long ntokens) {
  json entries = {{"alpha", options.model.alpha},
          {"beta", options.beta},
          {"burnin", options.burnin},
          {"samples", options.samples},
          {"lag", options.lag},
          {"seed", options.seed},
          {"generatorSeed", domain::generatorSeedFor(options.seed)},
          {"alphaRule", alphaRuleName(options.alphaRule)},
          {"alphaStep", alphaStepName(options.alphaStep)},
          {"reestimateAlpha", !options.fixedAlpha},
          {"reestimateBeta", !options.fixedBeta},
          {"optimizeAfter", options.optimizeAfter},
          {"optimizeEvery", options.optimizeEvery},
          {"storeSamples", sampleStorageName(options.storeSamples)}};
  // update() merges the sampler's keys into this object after storeSamples, so they stand beside
  // the other settings and not in a nested object.
  entries.update(sampler(options, ntokens));
  return entries;
}

// Where the defined alpha step would have left the positive, finite
// range, and the run kept the entries it would have moved there; the first
// iteration is left out when there was none.
json alphaGuard(const RunReport& report) {
  json guard = {{"entriesKept", report.alphaEntriesKept}};
  // A negative value means that no iteration was recorded; iteration 0 would be written.
  if (report.firstKeptIteration >= 0) guard["firstIteration"] = report.firstKeptIteration;
  return guard;
}

// The last log-likelihood is left out when there is no burn-in.
json outcome(const FitResults& results) {
  // Also an array from the start, so that no class vectors give [] and not null.
  json alpha = json::array();
  for (const std::vector<double>& vector : results.classAlpha) alpha.push_back(jsonNumbers(vector));
  json result = {{"alpha", alpha}, {"beta", jsonNumber(results.beta)}};
  // back() must not be called on an empty trace.
  if (!results.loglikTrace.empty()) result["lastLoglik"] = jsonNumber(results.loglikTrace.back());
  result["alphaGuard"] = alphaGuard(results.report);
  return result;
}

// Which files the run wrote, and in what shape.
json files(const FitOptions& options) {
  json docTopics = {{"file", options.sparseDocTopics ? "doc-topics-sparse.csv" : "doc-topics.csv"}};
  // The same option picks the file name above, so maxTopics and threshold appear only with the
  // sparse file.
  if (options.sparseDocTopics) {
    docTopics["maxTopics"] = options.docTopicsMax;
    docTopics["threshold"] = options.docTopicsThreshold;
  }
  return {{"topWords", options.topWords},
          {"docTopics", docTopics},
          {"saveState", options.saveState},
          {"topicWordWeights", options.topicWordWeights},
          {"wordTopicCounts", options.wordTopicCounts}};
}

}  // namespace

// convergence may be null and addSections empty, and then neither leaves a key. addSections
// receives the whole object, so it can also change the sections already there.
void writeSummaryFile(const std::string& path, const FitOptions& options,
                      const LabelledCorpus& corpus, const ModelSetup& setup,
                      const FitResults& results, const RunTimings& timings,
                      const Convergence* convergence, const SummarySections& addSections) {
  json summary = {
      {"velmora", VELMORA_VERSION},
      {"corpus", inputs(options, corpus)},
      {"sizes", sizes(corpus, setup, results.NT)},
      {"classes", classes(corpus, setup)},
      {"run", run(options, static_cast<long long>(corpus.tokenWord.size()))},
      {"outputs", files(options)},
      {"timings", {{"readSeconds", timings.readSeconds},
                   {"fitSeconds", timings.fitSeconds},
                   {"writeSeconds", timings.writeSeconds}}},
      {"result", outcome(results)}};
  if (convergence != nullptr) summary["convergence"] = convergenceJson(*convergence);
  if (addSections) addSections(summary);
  // dump() throws on a string that is not valid UTF-8; it runs before writeTextFile, so in that
  // case no file is opened.
  writeTextFile(path, summary.dump(2) + "\n");
}

}  // namespace velmora::cli
