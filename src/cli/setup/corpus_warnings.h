// The warnings about a corpus that reads without error but may not say
// what its author meant: labels with leading or trailing blanks (which
// belong to the label, so " law" is not "law"), document names given more
// than once, and classes whose documents hold no tokens once the stopwords
// and the document-frequency limits are applied (their re-estimated alpha
// can be NaN: 0/0).
#pragma once

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/warnings.h"

namespace velmora::cli {

void warnAboutDocuments(const LabelledCorpus& corpus, Warnings& warnings);

void warnAboutEmptyClasses(const LabelledCorpus& corpus, const ModelSetup& setup,
                           Warnings& warnings);

}  // namespace velmora::cli
