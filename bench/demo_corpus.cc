/*
 * Fills a Corpus and a FitConfig from docword.txt and labels.txt in one directory. The counts are
 * read first, since they set the ND against which the labels are then checked. The number of
 * classes found in the labels fixes NT and the shape of classAlpha.
 */
#include "demo_corpus.h"

#include <fstream>
#include <map>
#include <sstream>

namespace velmora {
namespace {

bool readDocword(const std::string& path, Corpus& corpus) {
  std::ifstream in(path);
  long nnz = 0;
  if (!(in >> corpus.ND >> corpus.NW >> nnz)) return false;
  for (long k = 0; k < nnz; ++k) {
    int d = 0, w = 0, count = 0;
    if (!(in >> d >> w >> count)) return false;
    // The file numbers documents and words from 1, the sampler from 0: the entry "3 7 2" becomes
    // two tokens of word 6 in document 2.
    for (int c = 0; c < count; ++c) {
      corpus.tokenDoc.push_back(d - 1);
      corpus.tokenWord.push_back(w - 1);
    }
  }
  return true;
}

// Line d is "NAME<TAB>LABEL" or "LABEL".
bool readLabels(const std::string& path, Corpus& corpus, int& NC) {
  std::ifstream in(path);
  std::map<std::string, int> classOf{{"", 0}, {"-", 0}};
  NC = 1;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    const std::string label = tab == std::string::npos ? line : line.substr(tab + 1);
    auto found = classOf.find(label);
    // NC++ hands out the next number only for an unseen label, so 0 stays with the shared class.
    if (found == classOf.end()) found = classOf.emplace(label, NC++).first;
    corpus.docClass.push_back(found->second);
  }
  return static_cast<int>(corpus.docClass.size()) == corpus.ND;
}

}  // namespace

bool readDemoCorpus(const std::string& directory, int sharedTopics,
                    int classTopics, Corpus& corpus, FitConfig& config) {
  corpus = Corpus{};
  int NC = 0;
  if (!readDocword(directory + "/docword.txt", corpus)) return false;
  if (!readLabels(directory + "/labels.txt", corpus, NC)) return false;
  config.classTopics.assign(NC, classTopics);
  config.classTopics[0] = sharedTopics;
  const int NT = sharedTopics + (NC - 1) * classTopics;
  // A zero prior closes a topic to a class. With 8 shared and 4 class topics, class 2 gets 0.1 on
  // topics 0 to 7 and 12 to 15.
  config.classAlpha.assign(NC, std::vector<double>(NT, 0.0));
  for (int c = 0; c < NC; ++c) {
    for (int t = 0; t < sharedTopics; ++t) config.classAlpha[c][t] = 0.1;
    if (c > 0)
      for (int t = 0; t < classTopics; ++t)
        config.classAlpha[c][sharedTopics + (c - 1) * classTopics + t] = 0.1;
  }
  config.beta = 0.01;
  config.SEED = 1;
  return true;
}

}  // namespace velmora
