// Fuzz target: a checkpoint that is not what the run wrote. The input is
// decoded as a checkpoint file (which must refuse it with a CliError or
// give sections); its bytes also replace one section of a genuine
// checkpoint of a tiny fit (of the exact or the sparse sampler), whose
// fingerprints then still match; and they change values inside one
// section of a genuine checkpoint, its size kept, which is then encoded
// again with its checksum, as a file damaged by something other than
// velmora would be. fit() must refuse each with a ResumeError before it
// runs, or run to the end with results a run can give (checkResults);
// never read or write out of bounds (the sanitizers' part).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/checkpoint/checkpoint_file.h"
#include "cli/input_error.h"
#include "sampler/api/fit.h"
#include "standalone_host/standalone_host.h"

namespace {

using namespace velmora;

Corpus tinyCorpus() {
  Corpus corpus;
  corpus.NW = 6;
  corpus.ND = 4;
  corpus.docClass = {0, 1, 1, 2};
  for (int j = 0; j < 20; ++j) {
    corpus.tokenDoc.push_back(j % 4);
    corpus.tokenWord.push_back((j * 5) % 6);
  }
  return corpus;
}

// The sparse sampler on two partitions, with the minka step it takes.
FitConfig tinyConfig(SampleKeeping keeping, bool sparse) {
  FitConfig config;
  config.classTopics = {2, 1, 1};
  config.classAlpha = {{0.2, 0.3, 0, 0}, {0.2, 0.3, 0.4, 0}, {0.2, 0.3, 0, 0.5}};
  config.beta = 0.1;
  config.N = 4;
  config.NS = 2;
  config.LAG = 1;
  config.SEED = 1;
  config.options.alphaStep = sparse ? AlphaStep::kMinka : AlphaStep::kDefined;
  config.options.sampler = sparse ? Sampler::kSparse : Sampler::kExact;
  config.options.partitions = 2;
  config.sampleKeeping = keeping;
  config.checkpoints = true;
  return config;
}

// A genuine checkpoint after iteration `at`.
RunCheckpoint checkpointAfter(const FitConfig& base, int at) {
  struct Stopper {
    int at;
    RunCheckpoint checkpoint;
  } stopper{at, {}};
  FitConfig config = base;
  config.observer = RunObserver{&stopper, [](void* c, const IterationView& view) {
                                  auto& self = *static_cast<Stopper*>(c);
                                  if (view.iteration != self.at) return true;
                                  self.checkpoint = captureCheckpoint(view);
                                  return false;
                                }};
  StandaloneHost host(nullptr);
  fit(tinyCorpus(), config, host.host());
  return stopper.checkpoint;
}

void decodeAsAFile(const std::uint8_t* data, std::size_t size) {
  try {
    cli::decodeCheckpoint(std::string(reinterpret_cast<const char*>(data), size), "fuzz");
  } catch (const cli::CliError&) {
  }
}

[[noreturn]] void invalid(const char* what) {
  std::fprintf(stderr, "checkpoint_fuzzer: an accepted checkpoint gave %s\n", what);
  std::abort();
}

// What every run of the tiny fit gives, as fit_input_fuzzer checks it of a
// fresh one: every token on a topic open to its class, the counts those
// of the topics; and under the exact sampler's guarded defined step, whose
// guard keeps every entry where a step would leave the range, alpha
// non-negative and finite. Other values in range (a beta of 1e-280, say)
// give what a fresh run of them would, a log-likelihood that is not
// finite among it.
void checkResults(const Corpus& corpus, const FitConfig& config, const FitResults& results) {
  const int NT = results.NT;
  const int sharedEnd = config.classTopics[0];
  std::vector<int> wordCount(static_cast<std::size_t>(corpus.NW * NT), 0);
  std::vector<int> docCount(static_cast<std::size_t>(corpus.ND * NT), 0);
  std::vector<int> topicCount(static_cast<std::size_t>(NT), 0);
  for (std::size_t j = 0; j < corpus.tokenWord.size(); ++j) {
    const int t = results.tokenTopic[j];
    const int c = corpus.docClass[static_cast<std::size_t>(corpus.tokenDoc[j])];
    int begin = 0;
    for (int k = 0; k < c; ++k) begin += config.classTopics[k];
    const bool open = (t >= 0 && t < sharedEnd) ||
                      (c > 0 && t >= begin && t < begin + config.classTopics[c]);
    if (!open) invalid("a token on a topic its class cannot use");
    ++wordCount[static_cast<std::size_t>(corpus.tokenWord[j] * NT + t)];
    ++docCount[static_cast<std::size_t>(corpus.tokenDoc[j] * NT + t)];
    ++topicCount[static_cast<std::size_t>(t)];
  }
  if (wordCount != results.wordTopicCount || docCount != results.docTopicCount ||
      topicCount != results.topicCount)
    invalid("counts that are not those of the topics");
  if (config.options.sampler != Sampler::kExact) return;
  for (const std::vector<double>& alpha : results.classAlpha)
    for (double a : alpha)
      if (!(a >= 0.0) || !std::isfinite(a)) invalid("an alpha out of range");
}

void resumeFrom(const FitConfig& config, const RunCheckpoint& checkpoint) {
  FitConfig resumed = config;
  resumed.resumeFrom = &checkpoint;
  StandaloneHost host(nullptr);
  const Corpus corpus = tinyCorpus();
  FitResults results;
  try {
    results = fit(corpus, resumed, host.host());
  } catch (const ResumeError&) {
    return;
  }
  checkResults(corpus, config, results);
}

FitConfig configOf(std::uint8_t choice) {
  return tinyConfig(choice & 1 ? SampleKeeping::kMean : SampleKeeping::kEvery, (choice & 2) != 0);
}

void resumeFromAReplacedSection(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const FitConfig config = configOf(data[0]);
  RunCheckpoint checkpoint = checkpointAfter(config, (data[0] >> 2) % 6);
  CheckpointSection& section = checkpoint.sections[data[1] % checkpoint.sections.size()];
  section.bytes.assign(data + 2, data + size);
  resumeFrom(config, checkpoint);
}

// After the choices, pairs of (offset, byte): each byte goes at its offset
// (modulo the section's size) in the section chosen; the file is then
// written and read again as velmora's own would be.
void resumeFromChangedValues(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return;
  const FitConfig config = configOf(data[0]);
  const RunCheckpoint genuine = checkpointAfter(config, (data[0] >> 2) % 6);
  RunCheckpoint changed = cli::decodeCheckpoint(cli::encodeCheckpoint(genuine), "fuzz");
  CheckpointSection& section = changed.sections[data[1] % changed.sections.size()];
  if (section.bytes.empty()) return;
  for (std::size_t k = 2; k + 2 < size; k += 3) {
    const std::size_t offset = (static_cast<std::size_t>(data[k]) << 8 | data[k + 1]) %
                               section.bytes.size();
    section.bytes[offset] = data[k + 2];
  }
  resumeFrom(config, cli::decodeCheckpoint(cli::encodeCheckpoint(changed), "fuzz"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeAsAFile(data, size);
  resumeFromAReplacedSection(data, size);
  resumeFromChangedValues(data, size);
  return 0;
}
