#include "sampler/api/fit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <utility>

#include "numeric/mersenne_twister.h"
#include "sampler/api/argument_banner.h"
#include "sampler/api/call_checks.h"
#include "sampler/api/domain.h"
#include "sampler/api/sparse_sample_sums.h"

namespace velmora {
namespace {

template <typename... Parts>
std::string message(const Parts&... parts) {
  std::ostringstream text;
  (text << ... << parts);
  return text.str();
}

// A Dirichlet needs positive parameters: a prior entry may be 0 (a topic
// switched off) but not negative, and neither may be NaN or infinite.
// Unless the call asks for the defined range, they must also lie in the
// range where the sampler's arithmetic is sound (domain.h).
const double* alphaVectorOf(const void* classAlpha, int c) {
  return (*static_cast<const std::vector<std::vector<double>>*>(classAlpha))
      [static_cast<std::size_t>(c)].data();
}

std::string findPriorError(const FitConfig& config, int NT) {
  const PriorView priors{config.beta, &config.classAlpha, alphaVectorOf,
                         config.priorRange == PriorRange::kSound};
  const std::optional<CallFinding> finding =
      findPriorFinding(priors, static_cast<int>(config.classAlpha.size()), NT);
  if (!finding) return "";
  const double value = finding->value;
  switch (finding->fault) {
    case CallFault::kBetaNotFinite:
    case CallFault::kBetaNotPositive:
      return message("beta = ", value, " must be a positive, finite number");
    case CallFault::kBetaNotSound:
      return message("beta = ", value, " must be from ", domain::kLeastPrior, " to ",
                     domain::kGreatestPrior, ", where the sampler's arithmetic is sound");
    case CallFault::kAlphaNotSound:
      return message("classAlpha[", finding->classNumber, "][", finding->topic, "] = ", value,
                     " must be 0 or from ", domain::kLeastPrior, " to ", domain::kGreatestPrior,
                     ", where the sampler's arithmetic is sound");
    default:
      return message("classAlpha[", finding->classNumber, "][", finding->topic, "] = ", value,
                     " must be a non-negative, finite number");
  }
}

CallSizes callSizesOf(const Corpus& corpus, const FitConfig& config) {
  CallSizes sizes;
  sizes.ntokens = corpus.tokenWord.size();
  sizes.NW = corpus.NW;
  sizes.ND = corpus.ND;
  sizes.NC = static_cast<int>(config.classTopics.size());
  sizes.N = config.N;
  sizes.NS = config.NS;
  sizes.LAG = config.LAG;
  return sizes;
}

std::string findSizeValueError(const CallSizes& sizes) {
  const std::optional<CallFinding> finding = findSizeFinding(sizes);
  if (!finding) return "";
  switch (finding->fault) {
    case CallFault::kNegativeNW: return message("NW = ", sizes.NW, " is negative");
    case CallFault::kNegativeND: return message("ND = ", sizes.ND, " is negative");
    case CallFault::kNegativeN: return message("N = ", sizes.N, " is negative");
    case CallFault::kNegativeNS: return message("NS = ", sizes.NS, " is negative");
    default: return "classTopics is empty: there must be at least one class";
  }
}

std::string findShapeError(const CallSizes& sizes, std::int64_t NT) {
  const std::optional<CallFinding> finding = findShapeFinding(sizes, NT);
  if (!finding) return "";
  switch (finding->fault) {
    case CallFault::kTooManyTokens: return "the corpus has more than 2^31-1 tokens";
    case CallFault::kTooManyTopics:
      return message("the total number of topics NT = ", NT, " exceeds 2^31-1");
    case CallFault::kNoTopics: return "the total number of topics NT is 0: no class has a topic";
    case CallFault::kWordTopicArrayTooLarge:
      return message("NW*NT = ", sizes.NW, "*", NT, " exceeds 2^31-1");
    case CallFault::kDocTopicArrayTooLarge:
      return message("ND*NT = ", sizes.ND, "*", NT, " exceeds 2^31-1");
    default:
      return message("N + NS*LAG = ", sizes.N, " + ", sizes.NS, "*", sizes.LAG,
                     " is outside the int range");
  }
}

std::string findClassTopicsError(const FitConfig& config, std::int64_t& NT) {
  const std::int64_t NC = static_cast<std::int64_t>(config.classTopics.size());
  if (NC < 1) return "classTopics is empty: there must be at least one class";
  if (!domain::fitsInt(NC)) return "classTopics has more than 2^31-1 classes";
  NT = 0;
  for (std::size_t c = 0; c < config.classTopics.size(); ++c) {
    if (config.classTopics[c] < 0)
      return message("classTopics[", c, "] = ", config.classTopics[c], " is negative");
    NT += config.classTopics[c];
  }
  return "";
}

std::string findAlphaShapeError(const FitConfig& config, std::int64_t NT) {
  if (config.classAlpha.size() != config.classTopics.size())
    return message("classAlpha has ", config.classAlpha.size(), " vectors but there are ",
                   config.classTopics.size(), " classes");
  for (std::size_t c = 0; c < config.classAlpha.size(); ++c)
    if (static_cast<std::int64_t>(config.classAlpha[c].size()) != NT)
      return message("classAlpha[", c, "] has ", config.classAlpha[c].size(),
                     " entries but NT = ", NT);
  return "";
}

std::string findScheduleError(const FitConfig& config) {
  if (config.options.optimizeAfter < 0)
    return message("options.optimizeAfter = ", config.options.optimizeAfter, " is negative");
  if (config.options.optimizeEvery < 1)
    return message("options.optimizeEvery = ", config.options.optimizeEvery,
                   " must be at least 1");
  return "";
}

std::string findSizeError(const Corpus& corpus, const FitConfig& config) {
  std::int64_t NT = 0;
  std::string error = findClassTopicsError(config, NT);
  const CallSizes sizes = callSizesOf(corpus, config);
  if (error.empty()) error = findSizeValueError(sizes);
  if (error.empty()) error = findShapeError(sizes, NT);
  if (error.empty()) error = findScheduleError(config);
  if (error.empty()) error = findAlphaShapeError(config, NT);
  if (error.empty()) error = findPriorError(config, static_cast<int>(NT));
  return error;
}

std::string findCorpusError(const Corpus& corpus, const FitConfig& config) {
  const int NC = static_cast<int>(config.classTopics.size());
  if (corpus.tokenWord.empty()) return "the corpus has no tokens";
  if (corpus.tokenWord.size() != corpus.tokenDoc.size())
    return message("tokenWord has ", corpus.tokenWord.size(),
                   " entries but tokenDoc has ", corpus.tokenDoc.size());
  if (static_cast<std::int64_t>(corpus.docClass.size()) != corpus.ND)
    return message("docClass has ", corpus.docClass.size(),
                   " entries but ND = ", corpus.ND);
  const CallCorpusView view{intNumbers(corpus.docClass.data()),
                            intNumbers(corpus.tokenWord.data()),
                            intNumbers(corpus.tokenDoc.data()),
                            intNumbers(config.classTopics.data())};
  const std::optional<CallFinding> finding = findCorpusFinding(view, callSizesOf(corpus, config));
  if (!finding) return "";
  const std::size_t k = static_cast<std::size_t>(finding->index);
  switch (finding->fault) {
    case CallFault::kDocClassOutside:
      return message("docClass[", k, "] = ", corpus.docClass[k], " is outside 0..", NC - 1);
    case CallFault::kTokenWordOutside:
      return message("tokenWord[", k, "] = ", corpus.tokenWord[k], " is outside 0..",
                     corpus.NW - 1);
    case CallFault::kTokenDocOutside:
      return message("tokenDoc[", k, "] = ", corpus.tokenDoc[k], " is outside 0..",
                     corpus.ND - 1);
    default:
      return finding->classNumber == 0
                 ? message("class 0 holds tokens but the shared block has no topic")
                 : message("class ", finding->classNumber,
                           " holds tokens but has no open topic (its block and the shared "
                           "block are empty)");
  }
}

// Each sample's two blocks are made as the run is about to store that
// sample, so that none is held through the burn-in beside its scratch.
// Keeping the mean, every sample goes to the same two blocks, which are
// added to the sums before the next sample overwrites them; under the
// sparse sampler the sums are kept from each sample's counts instead
// (sparseSums), and no block is made until the mean.
struct LazySamples {
  FitResults* results;
  double** wordSamples;
  double** docSamples;
  std::size_t wordLength;
  std::size_t docLength;
  bool meanOnly;
  std::vector<double> word;  // the sample last stored, keeping the mean
  std::vector<double> doc;
  int stored;
  bool sparseMean;
  SparseSampleSums sparseSums;
  SampleLayout layout;
  int NW, ND, NT;
};

void addTo(std::vector<double>& sum, const std::vector<double>& sample) {
  for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += sample[i];
}

// The sample last stored joins the sums, which are results' one sample.
void addLastSampleToMean(LazySamples& lazy) {
  if (lazy.stored == 0) return;
  std::vector<double>& wordSum = lazy.results->wordTopicSamples[0];
  std::vector<double>& docSum = lazy.results->docTopicSamples[0];
  if (wordSum.empty()) {
    wordSum.assign(lazy.wordLength, 0.0);
    docSum.assign(lazy.docLength, 0.0);
  }
  addTo(wordSum, lazy.word);
  addTo(docSum, lazy.doc);
}

void prepareSample(void* context, int k) {
  LazySamples& lazy = *static_cast<LazySamples*>(context);
  const std::size_t sample = static_cast<std::size_t>(k);
  if (lazy.meanOnly) {
    addLastSampleToMean(lazy);
    lazy.word.resize(lazy.wordLength);
    lazy.doc.resize(lazy.docLength);
    lazy.wordSamples[sample] = lazy.word.data();
    lazy.docSamples[sample] = lazy.doc.data();
    ++lazy.stored;
    return;
  }
  std::vector<double>& word = lazy.results->wordTopicSamples[sample];
  std::vector<double>& doc = lazy.results->docTopicSamples[sample];
  word.resize(lazy.wordLength);
  doc.resize(lazy.docLength);
  lazy.wordSamples[sample] = word.data();
  lazy.docSamples[sample] = doc.data();
}

void storeSampleCounts(void* context, int, const SampleCounts& counts) {
  static_cast<LazySamples*>(context)->sparseSums.add(counts);
}

// The samples the schedule never stored are all zeros.
void fillUnstoredSamples(const LazySamples& lazy) {
  for (auto& sample : lazy.results->wordTopicSamples) sample.resize(lazy.wordLength);
  for (auto& sample : lazy.results->docTopicSamples) sample.resize(lazy.docLength);
}

void finishMean(LazySamples& lazy, int NS, bool denseMean) {
  if (lazy.sparseMean && !denseMean) {
    lazy.results->wordTopicSamples.clear();
    lazy.results->docTopicSamples.clear();
    lazy.results->sparseMean = true;
    lazy.results->meanSamples = NS;
    lazy.results->meanSums = std::move(lazy.sparseSums);
    lazy.sparseSums = SparseSampleSums{};
    return;
  }
  if (lazy.sparseMean) {
    lazy.results->wordTopicSamples[0].resize(lazy.wordLength);
    lazy.results->docTopicSamples[0].resize(lazy.docLength);
    lazy.sparseSums.writeMean(NS, lazy.layout, lazy.results->wordTopicSamples[0].data(),
                              lazy.results->docTopicSamples[0].data());
    lazy.sparseSums = SparseSampleSums{};
    return;
  }
  addLastSampleToMean(lazy);
  lazy.word = {};
  lazy.doc = {};
  fillUnstoredSamples(lazy);
  const double count = static_cast<double>(NS);
  for (double& entry : lazy.results->wordTopicSamples[0]) entry /= count;
  for (double& entry : lazy.results->docTopicSamples[0]) entry /= count;
}

// A checkpoint holds the samples as FitResults keeps them: every one taken
// so far, or the sums of all but the last and the last one, which joins
// the sums only as the next is stored, so that the mean adds them in the
// same order.
namespace sections {
std::string wordSample(int k) { return "fit.sample.word." + std::to_string(k); }
std::string docSample(int k) { return "fit.sample.doc." + std::to_string(k); }
const char* const kMeanStored = "fit.mean.stored";
const char* const kWordSum = "fit.mean.sum.word";
const char* const kDocSum = "fit.mean.sum.doc";
const char* const kLastWord = "fit.mean.last.word";
const char* const kLastDoc = "fit.mean.last.doc";
// The sparse sampler's sums of the non-zero counts' estimates.
const char* const kSparseSums = "fit.mean.sparse.";
}  // namespace sections

void addSampleSections(void* context, const IterationView& view, RunCheckpoint& checkpoint) {
  const LazySamples& lazy = *static_cast<const LazySamples*>(context);
  const FitResults& results = *lazy.results;
  if (!lazy.meanOnly) {
    for (int k = 0; k < view.samplesTaken; ++k) {
      const std::size_t sample = static_cast<std::size_t>(k);
      checkpoint.put(sections::wordSample(k), results.wordTopicSamples[sample].data(),
                     lazy.wordLength);
      checkpoint.put(sections::docSample(k), results.docTopicSamples[sample].data(),
                     lazy.docLength);
    }
    return;
  }
  if (lazy.sparseMean) {
    lazy.sparseSums.save(checkpoint, sections::kSparseSums);
    return;
  }
  checkpoint.putValue<std::int32_t>(sections::kMeanStored, lazy.stored);
  if (lazy.stored >= 2) {
    checkpoint.put(sections::kWordSum, results.wordTopicSamples[0].data(), lazy.wordLength);
    checkpoint.put(sections::kDocSum, results.docTopicSamples[0].data(), lazy.docLength);
  }
  if (lazy.stored >= 1) {
    checkpoint.put(sections::kLastWord, lazy.word.data(), lazy.wordLength);
    checkpoint.put(sections::kLastDoc, lazy.doc.data(), lazy.docLength);
  }
}

// A word block's entries, (count + beta) / (topic count + NW*beta) or sums
// of them, are positive and finite; a document's may be NaN (no tokens and
// no alpha) and are taken as they are.
void restoreBlock(const RunCheckpoint& checkpoint, const std::string& name,
                  std::vector<double>& block, std::size_t length, bool ofWords) {
  if (!checkpoint.holds<double>(name, length))
    throw ResumeError("the checkpoint cannot continue this run: section " + name +
                      " is missing or not of its size");
  block.resize(length);
  checkpoint.get(name, block.data(), length);
  if (!ofWords) return;
  for (double entry : block)
    if (!(entry > 0.0) || !std::isfinite(entry))
      throw ResumeError("the checkpoint cannot continue this run: section " + name +
                        " holds an entry that is not a positive, finite number");
}

const char* const kNoMean =
    "the checkpoint cannot continue this run: it does not hold the samples' mean as this run "
    "keeps it";

// The sparse sums, or a checkpoint's dense sums (of a run before the sums
// were sparse), every entry then held.
void restoreSparseSums(const RunCheckpoint& checkpoint, LazySamples& lazy, int taken) {
  if (checkpoint.find(std::string(sections::kSparseSums) + "stored") != nullptr) {
    if (!lazy.sparseSums.restore(checkpoint, sections::kSparseSums, lazy.NW, lazy.ND, lazy.NT) ||
        lazy.sparseSums.stored() != taken)
      throw ResumeError(kNoMean);
    return;
  }
  if (!checkpoint.holds<std::int32_t>(sections::kMeanStored, 1) ||
      checkpoint.value<std::int32_t>(sections::kMeanStored) != taken)
    throw ResumeError(kNoMean);
  if (taken == 0) return;
  std::vector<double> wordSum, docSum, wordLast, docLast;
  if (taken >= 2) {
    restoreBlock(checkpoint, sections::kWordSum, wordSum, lazy.wordLength, true);
    restoreBlock(checkpoint, sections::kDocSum, docSum, lazy.docLength, false);
  }
  restoreBlock(checkpoint, sections::kLastWord, wordLast, lazy.wordLength, true);
  restoreBlock(checkpoint, sections::kLastDoc, docLast, lazy.docLength, false);
  const double* noSum = nullptr;
  lazy.sparseSums.restoreDense(taken, lazy.NW, lazy.ND, lazy.NT,
                               {taken >= 2 ? wordSum.data() : noSum, wordLast.data()},
                               {taken >= 2 ? docSum.data() : noSum, docLast.data()},
                               lazy.layout);
}

void restoreSamples(const RunCheckpoint& checkpoint, LazySamples& lazy) {
  FitResults& results = *lazy.results;
  const int taken = checkpointSamplesTaken(checkpoint);
  if (!lazy.meanOnly) {
    for (int k = 0; k < taken; ++k) {
      const std::size_t sample = static_cast<std::size_t>(k);
      restoreBlock(checkpoint, sections::wordSample(k), results.wordTopicSamples[sample],
                   lazy.wordLength, true);
      restoreBlock(checkpoint, sections::docSample(k), results.docTopicSamples[sample],
                   lazy.docLength, false);
    }
    return;
  }
  if (lazy.sparseMean) {
    restoreSparseSums(checkpoint, lazy, taken);
    return;
  }
  if (!checkpoint.holds<std::int32_t>(sections::kMeanStored, 1) ||
      checkpoint.value<std::int32_t>(sections::kMeanStored) != taken)
    throw ResumeError("the checkpoint cannot continue this run: it does not hold the "
                      "samples' mean as this run keeps it");
  lazy.stored = taken;
  if (taken >= 2) {
    restoreBlock(checkpoint, sections::kWordSum, results.wordTopicSamples[0], lazy.wordLength,
                 true);
    restoreBlock(checkpoint, sections::kDocSum, results.docTopicSamples[0], lazy.docLength, false);
  }
  if (taken >= 1) {
    restoreBlock(checkpoint, sections::kLastWord, lazy.word, lazy.wordLength, true);
    restoreBlock(checkpoint, sections::kLastDoc, lazy.doc, lazy.docLength, false);
  }
}

// The sparse sampler's dense counts, from the final topics, where asked.
void tallyDenseCounts(const Corpus& corpus, FitResults& results) {
  const std::size_t NT = static_cast<std::size_t>(results.NT);
  results.wordTopicCount.assign(static_cast<std::size_t>(corpus.NW) * NT, 0);
  results.docTopicCount.assign(static_cast<std::size_t>(corpus.ND) * NT, 0);
  for (std::size_t j = 0; j < results.tokenTopic.size(); ++j) {
    const std::size_t t = static_cast<std::size_t>(results.tokenTopic[j]);
    results.wordTopicCount[static_cast<std::size_t>(corpus.tokenWord[j]) * NT + t] += 1;
    results.docTopicCount[static_cast<std::size_t>(corpus.tokenDoc[j]) * NT + t] += 1;
  }
}

}  // namespace

// The sampler's own options and what it needs of the model (the sparse
// sampler's: sparse/sparse_run.h), once the corpus is known to be sound.
// The exact sampler's burn-in runs on 1 to kMaxBurninThreads threads, which
// the run would otherwise take fewer of without a word.
std::string findSamplerError(const Corpus& corpus, const FitConfig& config) {
  if (config.options.sampler == Sampler::kExact) {
    const int threads = config.options.burninThreads;
    if (threads >= 0 && threads <= domain::kMaxBurninThreads) return "";
    return message("burninThreads must be from 0 to ", domain::kMaxBurninThreads,
                   " (0: the run chooses), not ", threads);
  }
  std::vector<double*> alphaRows;
  for (const auto& row : config.classAlpha) alphaRows.push_back(const_cast<double*>(row.data()));
  VelmoraCall probe{};
  probe.classAlpha = alphaRows.data();
  probe.NW = corpus.NW;
  probe.classTopics = config.classTopics.data();
  probe.ND = corpus.ND;
  probe.NC = static_cast<int>(config.classTopics.size());
  probe.ntokens = static_cast<int>(corpus.tokenWord.size());
  probe.tokenWord = corpus.tokenWord.data();
  probe.tokenDoc = corpus.tokenDoc.data();
  probe.docClass = corpus.docClass.data();
  return findSparseRunError(probe, config.options);
}

std::string findInputError(const Corpus& corpus, const FitConfig& config) {
  std::string error = findSizeError(corpus, config);
  if (error.empty()) error = findCorpusError(corpus, config);
  if (error.empty()) error = findSamplerError(corpus, config);
  return error;
}

FitResults fit(const Corpus& corpus, const FitConfig& config, const Host& host) {
  const std::string error = findInputError(corpus, config);
  if (!error.empty()) throw InputError(error);

  const int NW = corpus.NW;
  const int ND = corpus.ND;
  const int NC = static_cast<int>(config.classTopics.size());
  const int ntokens = static_cast<int>(corpus.tokenWord.size());
  int NT = 0;
  for (int topics : config.classTopics) NT += topics;

  FitResults results;
  results.NT = NT;
  results.classAlpha = config.classAlpha;
  const bool meanOnly = config.sampleKeeping == SampleKeeping::kMean && config.NS > 0;
  // Spread over processes, the samples are the writing process's alone.
  const bool keepsSamples = takesWholeState(config.options.exchange);
  const std::size_t kept =
      !keepsSamples ? 0 : meanOnly ? 1 : static_cast<std::size_t>(config.NS);
  results.wordTopicSamples.resize(kept);
  results.docTopicSamples.resize(kept);
  results.loglikTrace.assign(static_cast<std::size_t>(config.N), 0.0);
  results.betaTrace.assign(static_cast<std::size_t>(config.N), 0.0);
  results.alphaTotalTrace.assign(static_cast<std::size_t>(config.N) * NC, 0.0);
  results.tokenTopic.assign(static_cast<std::size_t>(ntokens), 0);
  // Spread over processes the sparse sweep alone runs, and it never reads
  // the visiting order, so no process keeps one.
  const bool spread = config.options.exchange != nullptr;
  const bool sparse = config.options.sampler == Sampler::kSparse;
  const bool keepsOrder = (!sparse || config.tokenOrder) && !spread;
  if (keepsOrder) results.tokenOrder.assign(static_cast<std::size_t>(ntokens), 0);
  if (!sparse) {
    results.wordTopicCount.assign(static_cast<std::size_t>(NW) * NT, 0);
    results.docTopicCount.assign(static_cast<std::size_t>(ND) * NT, 0);
  }
  results.topicCount.assign(static_cast<std::size_t>(NT), 0);

  std::vector<double*> classAlpha;
  for (auto& vector : results.classAlpha) classAlpha.push_back(vector.data());
  std::vector<double*> wordSamples(static_cast<std::size_t>(config.NS), nullptr);
  std::vector<double*> docSamples(static_cast<std::size_t>(config.NS), nullptr);
  LazySamples lazy{&results, wordSamples.data(), docSamples.data(),
                   static_cast<std::size_t>(NW) * static_cast<std::size_t>(NT),
                   static_cast<std::size_t>(ND) * static_cast<std::size_t>(NT),
                   meanOnly, {}, {}, 0, sparse && meanOnly, SparseSampleSums{},
                   config.options.sampleLayout, NW, ND, NT};
  std::vector<double> topicWeight(static_cast<std::size_t>(NT));

  ScopedHost scopedHost(host);
  seedMT(domain::generatorSeedFor(config.SEED));
  VelmoraCall call{};
  call.classAlpha = classAlpha.data();
  call.beta = config.beta;
  call.NW = NW;
  call.classTopics = config.classTopics.data();
  call.ND = ND;
  call.NC = NC;
  call.N = config.N;
  call.NS = config.NS;
  call.LAG = config.LAG;
  call.ntokens = ntokens;
  call.tokenWord = corpus.tokenWord.data();
  call.tokenDoc = corpus.tokenDoc.data();
  call.tokenTopic = results.tokenTopic.data();
  call.docClass = corpus.docClass.data();
  call.wordTopicCount = sparse ? nullptr : results.wordTopicCount.data();
  call.docTopicCount = sparse ? nullptr : results.docTopicCount.data();
  call.topicCount = results.topicCount.data();
  call.tokenOrder = keepsOrder ? results.tokenOrder.data() : nullptr;
  call.wordTopicSamples = wordSamples.data();
  call.docTopicSamples = docSamples.data();
  call.loglikTrace = results.loglikTrace.data();
  call.topicWeight = topicWeight.data();
  RunHooks hooks;
  hooks.observer = config.observer;
  hooks.traces = {results.betaTrace.data(), results.alphaTotalTrace.data()};
  hooks.checkpoints = {config.checkpoints, &lazy, addSampleSections, config.resumeFrom};
  const SampleBlockSource sampleBlocks{&lazy, prepareSample,
                                       lazy.sparseMean ? storeSampleCounts : nullptr};
  if (config.resumeFrom != nullptr) {
    const std::string refused = findResumeError(call, config.options, sampleBlocks, hooks);
    if (!refused.empty()) throw ResumeError("the checkpoint cannot continue this run: " + refused);
    if (keepsSamples) restoreSamples(*config.resumeFrom, lazy);
  }
  printArgumentBanner(NW, ND, NT, NC, config.classTopics.data(), config.N,
                      config.NS, config.LAG, config.SEED, ntokens);
  results.report = runVelmora(call, config.options, sampleBlocks, hooks);
  results.beta = call.betaOut;
  if (meanOnly && keepsSamples)
    finishMean(lazy, config.NS, config.denseMean);
  else
    fillUnstoredSamples(lazy);
  if (sparse && config.denseCounts) tallyDenseCounts(corpus, results);
  return results;
}

}  // namespace velmora
