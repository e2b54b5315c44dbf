#include "cli/fit_options.h"

namespace velmora::cli {

const char* formatName(CorpusFormat format) {
  switch (format) {
    case CorpusFormat::text: return "text";
    case CorpusFormat::uci: return "uci";
    case CorpusFormat::tokens: return "tokens";
  }
  return "";
}

const char* alphaRuleName(AlphaRule rule) {
  return rule == AlphaRule::perClass ? "per-class" : "joint";
}

const char* alphaStepName(AlphaStep step) {
  return step == AlphaStep::minka ? "minka" : "defined";
}

const char* sampleStorageName(SampleStorage storage) {
  switch (storage) {
    case SampleStorage::all: return "all";
    case SampleStorage::mean: return "mean";
    case SampleStorage::none: return "none";
  }
  return "";
}

}  // namespace velmora::cli
