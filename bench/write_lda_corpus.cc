// Writes a corpus drawn from an LDA model (lda_corpus.h) in the UCI
// format, docword.txt and vocab.txt in DIR, for the whole runs of
// bench/peak_memory.sh:
//   write_lda_corpus DOCUMENTS LENGTH DIR [SEED]
// 200 topics over a Zipf vocabulary of 50,000 words.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "lda_corpus.h"

namespace {

// Takes the text only if strtol consumes all of it and the number lies between 1 and the largest
// int. errno is cleared first because strtol sets it on overflow but never resets it. "12x" stops
// at the x and is refused, and value keeps what it had.
bool positiveInt(const char* text, int& value) {
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < 1 || parsed > 2147483647L) return false;
  value = static_cast<int>(parsed);
  return true;
}

bool writeFile(const std::string& path, bool (*write)(const velmora::LdaCorpus&, std::FILE*),
               const velmora::LdaCorpus& corpus) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  // The file is closed even when write fails, and fclose counts towards success because buffered
  // bytes may reach the disk only then.
  const bool written = write(corpus, file);
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  velmora::LdaCorpusShape shape;
  int seed = static_cast<int>(shape.seed);
  // The argument count is tested first, so the argv entries read after it exist. The product is
  // taken in 64 bits: 50,000 documents of 50,000 tokens make 2,500,000,000, which an int cannot
  // hold, and are refused.
  if ((argc != 4 && argc != 5) || !positiveInt(argv[1], shape.ND) ||
      !positiveInt(argv[2], shape.docLength) || (argc == 5 && !positiveInt(argv[4], seed)) ||
      static_cast<long long>(shape.ND) * shape.docLength > 2147483647LL) {
    std::fprintf(stderr,
                 "usage: write_lda_corpus DOCUMENTS LENGTH DIR [SEED]\n"
                 "  (DOCUMENTS, LENGTH and SEED positive, DOCUMENTS*LENGTH below 2^31)\n");
    return 2;
  }
  shape.seed = static_cast<unsigned>(seed);
  const velmora::LdaCorpus corpus = velmora::drawLdaCorpus(shape);
  const std::string dir = argv[3];
  const bool written = writeFile(dir + "/docword.txt", velmora::writeUciDocword, corpus) &&
                       writeFile(
                           dir + "/vocab.txt",
                           [](const velmora::LdaCorpus& c, std::FILE* f) {
                             return velmora::writeUciVocabulary(c.NW, f);
                           },
                           corpus);
  if (!written) {
    std::fprintf(stderr, "write_lda_corpus: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
