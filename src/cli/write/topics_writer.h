// topics.txt in the shape of MALLET's topic keys, under a header line
// that names its columns ("topic block class alpha tokens words", then the
// names of the notes' columns, tab-separated): one line per topic, its
// fields separated by tabs: the topic's number (1-based, the column of
// PHI), its block, its block's class, its alpha, the tokens it holds at
// the end of the run, and its most probable words under the samples' mean
// PHI, separated by spaces. The alpha is the topic's entry in its block's
// class vector (for the shared block the shared class's, which under the
// joint rule every class shares). topicNotes, where given, adds fields to
// each topic's line after its words (a fit's coherence: UMass and NPMI),
// under the header's noteColumns.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/setup/model_setup.h"
#include "cli/write/top_words.h"

namespace velmora::cli {

void writeTopicsFile(const std::string& path, const std::vector<std::vector<WordProbability>>& topWords,
                     const LabelledCorpus& corpus, const ModelSetup& setup,
                     const std::vector<std::vector<double>>& classAlpha,
                     const std::vector<int>& topicCount, int wordsPerTopic,
                     const std::vector<std::string>& topicNotes = {},
                     const std::vector<std::string>& noteColumns = {});

}  // namespace velmora::cli
