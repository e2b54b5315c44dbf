#include "cli/fit_files.h"

#include <future>

#include "cli/write/doc_topics_writer.h"
#include "cli/write/loglik_csv_writer.h"
#include "cli/write/loglik_svg_writer.h"
#include "cli/write/mat_writer.h"
#include "cli/write/state_writer.h"
#include "cli/write/topic_samples.h"
#include "cli/write/topic_word_weights_writer.h"
#include "cli/write/topics_writer.h"
#include "cli/write/word_topic_counts_writer.h"

namespace velmora::cli {
namespace {

// Above this many proportions (ND*NT), about 90 MB of text, doc-topics.csv
// gives way to doc-topics-sparse.csv of the topics with tokens.
constexpr long long kDenseDocTopicsLimit = 10000000;

// doc-topics.csv, or its sparse form where the options ask for it or the
// dense one would be too large.
void writeDocTopics(const std::function<std::string(const std::string&)>& pathOf,
                    const FitOptions& options, const LabelledCorpus& corpus,
                    const ModelSetup& setup, const FitResults& results) {
  const long long proportions =
      static_cast<long long>(corpus.documents.size()) * static_cast<long long>(results.NT);
  const TopicSamples theta = TopicSamples::docsOf(results, corpus.documents.size());
  if (!options.sparseDocTopics && !options.denseDocTopics &&
      proportions > kDenseDocTopicsLimit) {
    writeDocTopicsWithTokensFile(pathOf("doc-topics-sparse.csv"), theta, corpus, setup,
                                 results.classAlpha, options.samples);
    return;
  }
  if (!options.sparseDocTopics) {
    writeDocTopicsFile(pathOf("doc-topics.csv"), theta, corpus, setup);
    return;
  }
  writeSparseDocTopicsFile(pathOf("doc-topics-sparse.csv"), theta, corpus, setup,
                           {options.docTopicsMax, options.docTopicsThreshold});
}

}  // namespace

long long storedSamples(const FitOptions& options) {
  switch (options.storeSamples) {
    case SampleStorage::kAll: return options.samples;
    case SampleStorage::kMean: return 1;
    case SampleStorage::kNone: return 0;
  }
  return options.samples;
}

void writeFitFiles(const std::function<std::string(const std::string&)>& pathOf,
                   const FitOptions& options, const LabelledCorpus& corpus,
                   const ModelSetup& setup, const FitResults& results,
                   const std::vector<std::vector<WordProbability>>& topWords,
                   const FitEvaluation& evaluation,
                   const std::function<void()>& beforeWriterThreadEnds) {
  // doc-topics is made beside model.mat, on a thread of its own: both only
  // read the results, and the one's text takes the processor while the
  // other's bytes wait for the disk. Its error, if any, is thrown once
  // model.mat is written (a failure of model.mat's goes first).
  std::future<void> docTopics = std::async(std::launch::async, [&] {
    struct BeforeEnd {
      const std::function<void()>& hook;
      ~BeforeEnd() { hook(); }
    } beforeEnd{beforeWriterThreadEnds};
    writeDocTopics(pathOf, options, corpus, setup, results);
  });
  const std::string modelPath = pathOf("model.mat");
  writeModelFile(modelPath, results, corpus, setup, options.storeSamples != SampleStorage::kNone,
                 modelFileVersion(modelPath, corpus, setup, storedSamples(options),
                                  options.burnin, options.matVersion));
  docTopics.get();
  std::vector<std::string> topicNotes;
  for (int t = 0; t < results.NT; ++t) topicNotes.push_back(coherenceNote(evaluation, t));
  writeTopicsFile(pathOf("topics.txt"), topWords, corpus, setup, results.classAlpha,
                  results.topicCount, options.topWords, topicNotes, coherenceColumns(evaluation));
  if (options.saveState)
    writeStateFile(pathOf("topic-state.gz"), corpus, setup, results.tokenTopic,
                   results.classAlpha, results.beta);
  if (options.topicWordWeights)
    writeTopicWordWeightsFile(pathOf("topic-word-weights.txt"), corpus, results.NT,
                              results.tokenTopic, results.beta);
  if (options.wordTopicCounts)
    writeWordTopicCountsFile(pathOf("word-topic-counts.txt"), corpus, results.tokenTopic);
  writeLoglikCsv(pathOf("loglik.csv"), results.loglikTrace);
  writeLoglikSvg(pathOf("loglik.svg"), results.loglikTrace);
}

}  // namespace velmora::cli
