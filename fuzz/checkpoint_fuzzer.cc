// Fuzz target: a checkpoint that is not what the run wrote. The input is
// decoded as a checkpoint file (which must refuse it with a CliError or
// give sections), and its bytes also replace one section of a genuine
// checkpoint of a tiny fit (of the exact or the sparse sampler), whose
// fingerprints then still match: fit() must refuse it with a ResumeError
// before it runs, or run to the end; never read or write out of bounds
// (the sanitizers' part).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

void resumeFromAChangedSection(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const FitConfig config =
      tinyConfig(data[0] & 1 ? SampleKeeping::kMean : SampleKeeping::kEvery, (data[0] & 2) != 0);
  RunCheckpoint checkpoint = checkpointAfter(config, (data[0] >> 2) % 6);
  CheckpointSection& section = checkpoint.sections[data[1] % checkpoint.sections.size()];
  section.bytes.assign(data + 2, data + size);
  FitConfig resumed = config;
  resumed.resumeFrom = &checkpoint;
  StandaloneHost host(nullptr);
  try {
    fit(tinyCorpus(), resumed, host.host());
  } catch (const ResumeError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  decodeAsAFile(data, size);
  resumeFromAChangedSection(data, size);
  return 0;
}
