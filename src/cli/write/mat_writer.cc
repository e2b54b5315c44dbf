#include "cli/write/mat_writer.h"

#include <matio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/input_error.h"
#include "cli/write/column_cell.h"
#include "cli/write/mat5_file.h"
#include "cli/write/mat73_file.h"
#include "cli/write/topic_samples.h"

namespace velmora::cli {
namespace {

// What a version 5 data element can hold (its size field is 32 bits and
// MATLAB reads it as signed).
constexpr std::uint64_t kVariableLimit = 0x7FFFFFFF;
// The tags, flags, dimensions and name of one matrix, generously.
constexpr std::uint64_t kMatrixOverhead = 64;

struct MatvarDeleter {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

// A 50000-by-200 matrix of doubles counts as 64 + 10,000,000 * 8 = 80,000,064 bytes.
std::uint64_t matrixBytes(std::uint64_t elements, std::uint64_t elementSize) {
  return kMatrixOverhead + elements * elementSize;
}

// A real double matrix, rows-by-columns, over column-major data that
// outlives the write: the data is not copied, so the results are never
// held twice.
Matvar doubleMatrix(const char* name, std::size_t rows, std::size_t columns,
                    const double* data) {
  std::size_t dims[2] = {rows, columns};
  // The cast only meets matio's signature. With MAT_F_DONT_COPY_DATA, freeing the variable leaves
  // the data to its owner.
  return Matvar(Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                              const_cast<double*>(data), MAT_F_DONT_COPY_DATA));
}

// Decodes UTF-8 and encodes it again as UTF-16. The text must be well-formed, because the lead
// byte alone decides how many bytes belong to a character.
std::vector<std::uint16_t> utf16(const std::string& text) {
  std::vector<std::uint16_t> units;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask strips the length bits from the lead byte. For the bytes C3 A9 the length is 2, the
    // mask 0x1F and the lead's share 3; the next byte adds 0x29, giving 0xE9.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    if (code < 0x10000) {
      units.push_back(static_cast<std::uint16_t>(code));
    } else {
      // Characters beyond 16 bits become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
      // upper ten bits give 0xD83D and lower ten 0xDE00. Such a character counts as two units in
      // the text's length.
      code -= 0x10000;
      units.push_back(static_cast<std::uint16_t>(0xD800 + (code >> 10)));
      units.push_back(static_cast<std::uint16_t>(0xDC00 + (code & 0x3FF)));
    }
  }
  return units;
}

// model.mat in the version chosen: 5 (cli/write/mat5_file.h) or 7.3
// through HDF5 (cli/write/mat73_file.h), each checked whole once closed.
class MatFile {
 public:
  MatFile(const std::string& path, MatVersion version) : path_(path) {
    if (version == MatVersion::k73)
      version73_ = std::make_unique<Mat73File>(path);
    else
      version5_ = std::make_unique<Mat5File>(
          path, "MATLAB 5.0 MAT-file, written by velmora " VELMORA_VERSION);
  }

  void write(const Matvar& variable) {
    if (variable == nullptr) throw CliError(path_ + ": cannot write: a variable cannot be made");
    if (version73_ != nullptr)
      version73_->write(*variable);
    else
      version5_->write(*variable);
  }
  void write(const char* name, const ColumnCell& cell) {
    if (version73_ != nullptr)
      version73_->write(name, cell);
    else
      version5_->write(name, cell);
  }

  void close() {
    if (version73_ != nullptr)
      version73_->close();
    else
      version5_->close();
  }

 private:
  std::string path_;
  std::unique_ptr<Mat5File> version5_;
  std::unique_ptr<Mat73File> version73_;
};

// An NS-by-1 cell of PHI's or THETA's samples, rows-by-NT, made a block of
// topics at a time; none where withSamples is false.
ColumnCell sampleCell(const TopicSamples& samples, bool withSamples,
                      std::unique_ptr<TopicSamples::Columns>& columns) {
  ColumnCell cell;
  cell.cells = withSamples ? samples.count() : 0;
  cell.rows = samples.rows();
  cell.columns = samples.topics();
  cell.start = [&samples, &columns](std::size_t s) {
    columns = std::make_unique<TopicSamples::Columns>(samples.columnsOf(s));
  };
  cell.next = [&columns](std::size_t count, double* out) { columns->next(count, out); };
  return cell;
}

// An NC-by-1 cell of 1-by-NT rows.
Matvar alphaCell(const std::vector<std::vector<double>>& classAlpha) {
  std::size_t dims[2] = {classAlpha.size(), 1};
  Matvar cell(Mat_VarCreate("ALPHAOUT", MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
  for (std::size_t c = 0; c < classAlpha.size(); ++c)
    Mat_VarSetCell(cell.get(), static_cast<int>(c),
                   doubleMatrix(nullptr, 1, classAlpha[c].size(), classAlpha[c].data())
                       .release());
  return cell;
}

// A column cell of char rows, stored as UTF-16 as MATLAB stores text.
Matvar textCell(const char* name, const std::vector<std::string>& texts) {
  std::size_t dims[2] = {texts.size(), 1};
  Matvar cell(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::vector<std::uint16_t> units = utf16(texts[i]);
    std::size_t textDims[2] = {1, units.size()};
    // Option 0 makes matio copy the units, which is needed here: the vector is gone at the end of
    // each pass, long before the cell is written.
    Mat_VarSetCell(cell.get(), static_cast<int>(i),
                   Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT16, 2, textDims,
                                 units.data(), 0));
  }
  return cell;
}

// Runs the same conversion as textCell, as the stored size depends on UTF-16 units and not on the
// string's bytes. A list holding just "cat" counts 64 + 64 + 3 * 2 = 134.
std::uint64_t textCellBytes(const std::vector<std::string>& texts) {
  std::uint64_t bytes = kMatrixOverhead;
  for (const std::string& text : texts) bytes += matrixBytes(utf16(text).size(), 2);
  return bytes;
}

// The sizes of model.mat's variables in version 5, which stops at the
// first that does not fit.
class Version5Sizes {
 public:
  void check(const char* name, std::uint64_t bytes) {
    if (bytes > kVariableLimit && tooLarge_.empty())
      tooLarge_ = std::string(name) + " would need " + std::to_string(bytes) +
                  " bytes, more than the 2 GB that a MAT version 5 variable can hold";
  }
  // What does not fit, or "" where every variable does.
  const std::string& tooLarge() const { return tooLarge_; }

 private:
  std::string tooLarge_;
};

// Keeps the order of corpus.documents, so entry d names the document of DOCLENGTH's row d.
std::vector<std::string> documentNames(const LabelledCorpus& corpus) {
  std::vector<std::string> names;
  for (const Document& document : corpus.documents) names.push_back(document.name);
  return names;
}

// The model's layout and the corpus's counts, as double columns (rows) as
// MATLAB holds numbers: TC 1-by-NC, DOCCLASS (1-based), DOCLENGTH ND-by-1,
// WORDFREQ NW-by-1.
struct ClassAndCountColumns {
  std::vector<double> TC, DOCCLASS, DOCLENGTH, WORDFREQ;
};

ClassAndCountColumns classAndCountColumns(const LabelledCorpus& corpus, const ModelSetup& setup) {
  ClassAndCountColumns columns;
  columns.TC.assign(setup.classTopics.begin(), setup.classTopics.end());
  for (int c : setup.docClass) columns.DOCCLASS.push_back(c + 1.0);
  // Sized in full with zeros first, so a document without tokens still has its row, holding 0.
  columns.DOCLENGTH.assign(corpus.documents.size(), 0.0);
  for (int d : corpus.tokenDoc) columns.DOCLENGTH[static_cast<std::size_t>(d)] += 1.0;
  columns.WORDFREQ.assign(corpus.vocabulary.size(), 0.0);
  for (int w : corpus.tokenWord) columns.WORDFREQ[static_cast<std::size_t>(w)] += 1.0;
  return columns;
}

// The burn-in's priors, N rows of NC class totals, column-major.
std::vector<double> alphaTraceColumns(const std::vector<double>& rowMajor, std::size_t NC) {
  std::vector<double> columns(rowMajor.size());
  // The input's length must be a multiple of NC; without classes N is 0, which avoids dividing by
  // zero. Two iterations of three classes, 1 2 3 then 4 5 6, come out as 1 4 2 5 3 6.
  const std::size_t N = NC == 0 ? 0 : rowMajor.size() / NC;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t c = 0; c < NC; ++c) columns[c * N + i] = rowMajor[i * NC + c];
  return columns;
}

// What the report and the model's readers need beyond the MATLAB call's
// results: TC, DOCCLASS, DOCLENGTH, WORDFREQ, and the burn-in's BETATRACE
// (N-by-1) and ALPHATRACE (N-by-NC: each class's alpha total).
void writeClassesCountsAndTraces(MatFile& file, const FitResults& results,
                                 const LabelledCorpus& corpus, const ModelSetup& setup) {
  // Held in a local, like alphaTrace below, because the matrices point into it while they are
  // written.
  const ClassAndCountColumns columns = classAndCountColumns(corpus, setup);
  file.write(doubleMatrix("TC", 1, columns.TC.size(), columns.TC.data()));
  file.write(doubleMatrix("DOCCLASS", columns.DOCCLASS.size(), 1, columns.DOCCLASS.data()));
  file.write(doubleMatrix("DOCLENGTH", columns.DOCLENGTH.size(), 1, columns.DOCLENGTH.data()));
  file.write(doubleMatrix("WORDFREQ", columns.WORDFREQ.size(), 1, columns.WORDFREQ.data()));
  file.write(doubleMatrix("BETATRACE", results.betaTrace.size(), 1, results.betaTrace.data()));
  const std::size_t NC = setup.classNames.size();
  const std::vector<double> alphaTrace = alphaTraceColumns(results.alphaTotalTrace, NC);
  file.write(doubleMatrix("ALPHATRACE", NC == 0 ? 0 : alphaTrace.size() / NC, NC,
                          alphaTrace.data()));
}

// The sizes of writeClassesCountsAndTraces's variables.
void checkClassesCountsAndTracesSize(Version5Sizes& sizes, std::uint64_t NW, std::uint64_t ND,
                                     std::uint64_t NC, std::uint64_t N) {
  sizes.check("DOCCLASS", matrixBytes(ND, 8));
  sizes.check("DOCLENGTH", matrixBytes(ND, 8));
  sizes.check("WORDFREQ", matrixBytes(NW, 8));
  sizes.check("BETATRACE", matrixBytes(N, 8));
  sizes.check("ALPHATRACE", matrixBytes(N * NC, 8));
}

// How the fit split its text into words (modelfile/tokenizer_record.h):
// TOKENREGEX a column cell of the pattern (none for the built-in rule),
// KEEPDIGITS and LOWERCASE 1-by-1 flags, STOPWORDS a column cell.
void writeTokenizer(MatFile& file, const modelfile::TokenizerRecord& tokenizer) {
  std::vector<std::string> pattern;
  if (!tokenizer.tokenRegex.empty()) pattern.push_back(tokenizer.tokenRegex);
  const double keepDigits = tokenizer.keepDigits ? 1.0 : 0.0;
  const double lowercase = tokenizer.lowercase ? 1.0 : 0.0;
  file.write(textCell("TOKENREGEX", pattern));
  file.write(doubleMatrix("KEEPDIGITS", 1, 1, &keepDigits));
  file.write(doubleMatrix("LOWERCASE", 1, 1, &lowercase));
  file.write(textCell("STOPWORDS", tokenizer.stopwords));
}

// MODELFORMAT, the layout of model.mat that velmora infer and evaluate
// check (cli/use/model_reader.h).
void writeModelFormat(MatFile& file) {
  // A named double, since the matrix needs the address of one that lives until the write is done.
  const double format = kModelFormat;
  file.write(doubleMatrix("MODELFORMAT", 1, 1, &format));
}

}  // namespace

MatVersion modelFileVersion(const std::string& path, const LabelledCorpus& corpus,
                            const ModelSetup& setup, long long storedSamples, int N,
                            MatVersion asked) {
  if (asked == MatVersion::k73) return MatVersion::k73;
  const std::uint64_t NW = corpus.vocabulary.size();
  const std::uint64_t ND = corpus.documents.size();
  std::uint64_t NT = 0;
  for (int topics : setup.classTopics) NT += static_cast<std::uint64_t>(topics);
  const auto samples = static_cast<std::uint64_t>(storedSamples);
  Version5Sizes sizes;
  sizes.check("PHI", kMatrixOverhead + samples * matrixBytes(NW * NT, 8));
  sizes.check("THETA", kMatrixOverhead + samples * matrixBytes(ND * NT, 8));
  sizes.check("LOGLIK", matrixBytes(static_cast<std::uint64_t>(N), 8));
  sizes.check("ALPHAOUT", kMatrixOverhead + setup.classNames.size() * matrixBytes(NT, 8));
  sizes.check("VOCABULARY", textCellBytes(corpus.vocabulary));
  sizes.check("CLASSES", textCellBytes(setup.classNames));
  sizes.check("DOCUMENTS", textCellBytes(documentNames(corpus)));
  checkClassesCountsAndTracesSize(sizes, NW, ND, setup.classNames.size(),
                                  static_cast<std::uint64_t>(N));
  if (sizes.tooLarge().empty()) return MatVersion::k5;
  if (asked == MatVersion::k5)
    throw CliError(path + ": " + sizes.tooLarge() +
                   "; use fewer samples, topics, words or documents, --store-samples mean or "
                   "none, or --mat-version 7.3");
  return MatVersion::k73;
}

void writeModelFile(const std::string& path, const FitResults& results,
                    const LabelledCorpus& corpus, const ModelSetup& setup, bool withSamples,
                    MatVersion version) {
  const std::size_t NW = corpus.vocabulary.size();
  const std::size_t ND = corpus.documents.size();
  const TopicSamples phi = TopicSamples::wordsOf(results, NW);
  const TopicSamples theta = TopicSamples::docsOf(results, ND);
  std::unique_ptr<TopicSamples::Columns> columns;

  MatFile file(path, version);
  file.write("PHI", sampleCell(phi, withSamples, columns));
  file.write("THETA", sampleCell(theta, withSamples, columns));
  file.write(doubleMatrix("LOGLIK", results.loglikTrace.size(), 1,
                          results.loglikTrace.data()));
  file.write(alphaCell(results.classAlpha));
  file.write(doubleMatrix("BETAOUT", 1, 1, &results.beta));
  file.write(textCell("VOCABULARY", corpus.vocabulary));
  file.write(textCell("CLASSES", setup.classNames));
  file.write(textCell("DOCUMENTS", documentNames(corpus)));
  writeClassesCountsAndTraces(file, results, corpus, setup);
  if (corpus.tokenizer) writeTokenizer(file, *corpus.tokenizer);
  writeModelFormat(file);
  file.close();
}

}  // namespace velmora::cli
