#include "cli/fit_options.h"

namespace velmora::cli {

int sweepThreads(const FitOptions& options, long long ntokens) {
  SamplerOptions run;
  run.sampler = options.sampler;
  run.partitions = options.partitions;
  run.threads = options.threads;
  return sweepThreadsOf(run, ntokens);
}

const char* formatName(CorpusFormat format) {
  switch (format) {
    case CorpusFormat::kText: return "text";
    case CorpusFormat::kUci: return "uci";
    case CorpusFormat::kTokens: return "tokens";
    case CorpusFormat::kMallet: return "mallet";
    case CorpusFormat::kDirectory: return "dir";
  }
  return "";
}

bool isTextFormat(CorpusFormat format) {
  return format == CorpusFormat::kText || format == CorpusFormat::kMallet ||
         format == CorpusFormat::kDirectory;
}

const char* alphaRuleName(AlphaRule rule) {
  return rule == AlphaRule::kPerClass ? "per-class" : "joint";
}

const char* alphaStepName(AlphaStep step) {
  return step == AlphaStep::kMinka ? "minka" : "defined";
}

const char* samplerName(Sampler sampler) {
  return sampler == Sampler::kSparse ? "sparse" : "exact";
}

const char* sampleStorageName(SampleStorage storage) {
  switch (storage) {
    case SampleStorage::kAll: return "all";
    case SampleStorage::kMean: return "mean";
    case SampleStorage::kNone: return "none";
  }
  return "";
}

const char* matVersionName(MatVersion version) {
  switch (version) {
    case MatVersion::kAuto: return "auto";
    case MatVersion::k5: return "5";
    case MatVersion::k73: return "7.3";
  }
  return "";
}

}  // namespace velmora::cli
