// readModelFile: a small model.mat written variable by variable, as the
// tool writes it, reads back whole, uncompressed, compressed and as
// version 7.3; cut short, with a size damaged, or with any variable of the
// wrong class, shape or value, it is refused naming the file and the
// variable. The sanitizer build (docs/reliability.md) runs the same table
// under UBSan, where a value past int's range must never reach a cast.
#include "modelfile/model_file_reader.h"

#include <gtest/gtest.h>
#include <matio.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "modelfile/model_file_error.h"

namespace velmora::modelfile {
namespace {

// A double matrix, rows-by-columns, column-major (dims, when given, for
// other ranks).
struct Matrix {
  // The product of rows and columns must equal data.size(), since matio takes the number of values
  // to copy from the dimensions alone. A 0-by-2 matrix with no data is valid and still carries its
  // column count.
  std::size_t rows, columns;
  std::vector<double> data;
  // When this is not empty it replaces rows and columns altogether, so its product has to match
  // the data too: {3, 1, 2} covers the same six values as a 3-by-2 PHI sample.
  std::vector<std::size_t> dims = {};
};

// A cell: its matrices, then its texts (UTF-16 code units).
struct Cell {
  // Matrices come before texts in the written cell, whatever order a test adds them in: one matrix
  // added beside two texts becomes entry 1 and the texts become entries 2 and 3.
  std::vector<Matrix> matrices;
  // Kept as code units rather than characters, so that a test can write a character of two units
  // (0xD83D, 0xDE00) and also a lone half of such a pair, which no valid UTF-8 string could
  // express.
  std::vector<std::vector<std::uint16_t>> texts;
};

// A variable written as matio builds it, for the classes a model never
// holds (a struct, a sparse or complex matrix, single or int32 data).
using RawVariable = std::function<matvar_t*(const char* name)>;

// The variables of a small model: NW = 3, ND = 2, TC = [1 1] (NT = 2,
// NC = 2), NS = 2, N = 3.
struct Variables {
  // The values agree with one another, and a case that changes one must keep the rest in step or
  // it meets another refusal than the one it is after. DOCLENGTH sums to 4 + 0 and WORDFREQ to 1 +
  // 0 + 3, both 4 tokens; LOGLIK, BETATRACE and ALPHATRACE have N = 3 rows; DOCCLASS counts
  // classes from 1.
  std::map<std::string, Matrix> matrices = {
      {"LOGLIK", {3, 1, {-9, -8, -7}}},
      {"BETAOUT", {1, 1, {0.5}}},
      {"TC", {1, 2, {1, 1}}},
      {"DOCCLASS", {2, 1, {1, 2}}},
      {"DOCLENGTH", {2, 1, {4, 0}}},
      {"WORDFREQ", {3, 1, {1, 0, 3}}},
      {"BETATRACE", {3, 1, {0.1, 0.2, 0.3}}},
      {"ALPHATRACE", {3, 2, {1, 2, 3, 4, 5, 6}}},
      {"MODELFORMAT", {1, 1, {1}}},
  };
  // PHI is NW-by-NT and each column sums to 1; THETA is ND-by-NT and each row sums to 1.
  // Column-major order makes the second THETA sample's rows (1, 0) and (0.25, 0.75). ALPHAOUT has
  // one row of NT alphas for each class; class 1 has alpha 0 on topic 2, and its document, the
  // first, has weight 0 there in both samples.
  std::map<std::string, Cell> cells = {
      {"PHI", {{{3, 2, {0.5, 0.25, 0.25, 0, 0, 1}}, {3, 2, {1, 0, 0, 0.5, 0, 0.5}}}, {}}},
      {"THETA", {{{2, 2, {1, 0.5, 0, 0.5}}, {2, 2, {1, 0.25, 0, 0.75}}}, {}}},
      {"ALPHAOUT", {{{1, 2, {0.1, 0}}, {1, 2, {0.1, 0.2}}}, {}}},
      {"VOCABULARY", {{}, {{'g', 'o', 'l', 'd'}, {0xE9}, {0xD83D, 0xDE00}}}},
      {"CLASSES", {{}, {{'-'}, {}}}},
      {"DOCUMENTS", {{}, {{'d', '1'}, {'d', '2'}}}},
  };
  // An entry here takes the place of the matrix or cell of the same name, which write then leaves
  // out, so a case need not erase the default.
  std::map<std::string, RawVariable> raw;
};

// The first two are both version 5 files and differ only in the compression of their variables;
// version73 is an HDF5 file with another structure on disk.
enum class Layout { version5, compressed, version73 };

// Takes ownership of the variable and frees it, with its cell entries or struct fields, once it is
// written, so a builder must hand over a new one on each call. The function is void because a
// failed ASSERT returns from it; that ends this helper, not the test that called it.
void writeVariable(mat_t* file, matvar_t* variable, Layout layout) {
  ASSERT_NE(variable, nullptr);
  ASSERT_EQ(Mat_VarWrite(file, variable,
                         layout == Layout::compressed ? MAT_COMPRESSION_ZLIB : MAT_COMPRESSION_NONE),
            0);
  Mat_VarFree(variable);
}

// Serves top-level variables and cell entries alike: an entry of a cell has no name and passes
// nullptr.
matvar_t* matrixVariable(const char* name, const Matrix& matrix) {
  std::vector<std::size_t> dims = matrix.dims;
  if (dims.empty()) dims = {matrix.rows, matrix.columns};
  // Option 0 makes matio copy the values, so the Matrix need not outlive this call and the
  // const_cast leads to no write into it.
  return Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, static_cast<int>(dims.size()),
                       dims.data(), const_cast<double*>(matrix.data.data()), 0);
}

// Builds an n-by-1 column cell that owns its entries, so freeing the cell frees them as well. With
// neither matrices nor texts it is a 0-by-1 cell, which is how a model without samples is written.
matvar_t* cellVariable(const char* name, const Cell& cell) {
  const std::size_t entries = cell.matrices.size() + cell.texts.size();
  std::size_t dims[2] = {entries, 1};
  matvar_t* variable = Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
  for (std::size_t i = 0; i < cell.matrices.size(); ++i)
    Mat_VarSetCell(variable, static_cast<int>(i), matrixVariable(nullptr, cell.matrices[i]));
  for (std::size_t i = 0; i < cell.texts.size(); ++i) {
    // A text is one row, as long as its count of code units. The empty class label becomes a
    // 1-by-0 char array, which must read back as an empty string and not be refused for its shape.
    std::size_t textDims[2] = {1, cell.texts[i].size()};
    // The offset puts the texts behind the matrices; without it they would overwrite the first
    // entries.
    Mat_VarSetCell(variable, static_cast<int>(cell.matrices.size() + i),
                   Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT16, 2, textDims,
                                 const_cast<std::uint16_t*>(cell.texts[i].data()), 0));
  }
  return variable;
}

// Data that the variables made below point into, alive until written.
std::vector<float> singles = {0.5F, 0.25F, 0.25F, 0, 0, 1};
// Whole numbers, as int32 cannot hold the 0.5 and 0.25 of the default sample.
std::vector<std::int32_t> int32s = {1, 0, 0, 0, 0, 1};
// The imaginary parts are all zero, so the sample is complex by its storage alone: the reader has
// to refuse it by its kind, not by a value it finds.
std::vector<double> reals = {0.5, 0.25, 0.25, 0, 0, 1}, imaginaries(6, 0.0);
std::vector<double> sparseData = {1.0, 1.0};
// Row indices from 0, and for each column the place where its entries start, plus the end: column
// 1 holds entry 0 (row 1) and column 2 holds entry 1 (row 3). That is the same matrix as int32s,
// with 1 at (1,1) and (3,2).
std::vector<mat_uint32_t> sparseRows = {0, 2}, sparseColumns = {0, 1, 2};

// PHI as a cell of one 3-by-2 matrix of the given class.
RawVariable phiOf(matio_classes classType) {
  // The class is captured by value because the builder is stored in Variables::raw and runs in
  // write, long after phiOf has returned.
  return [classType](const char* name) {
    std::size_t dims[2] = {3, 2}, cellDims[2] = {1, 1};
    matvar_t* entry = nullptr;
    if (classType == MAT_C_SINGLE) {
      entry = Mat_VarCreate(nullptr, MAT_C_SINGLE, MAT_T_SINGLE, 2, dims, singles.data(), 0);
    } else if (classType == MAT_C_INT32) {
      entry = Mat_VarCreate(nullptr, MAT_C_INT32, MAT_T_INT32, 2, dims, int32s.data(), 0);
    } else if (classType == MAT_C_SPARSE) {
      // Static because the variable made from it only points here (MAT_F_DONT_COPY_DATA) and is
      // written after this function has returned; a local would be gone by then.
      static mat_sparse_t sparse{};
      sparse.nzmax = 2;
      sparse.ir = sparseRows.data();
      sparse.nir = 2;
      sparse.jc = sparseColumns.data();
      // One more than the two columns, since the last entry of jc marks the end of the data.
      sparse.njc = 3;
      sparse.ndata = 2;
      sparse.data = sparseData.data();
      entry = Mat_VarCreate(nullptr, MAT_C_SPARSE, MAT_T_DOUBLE, 2, dims, &sparse,
                            MAT_F_DONT_COPY_DATA);
    } else {
      // The branch for every class not named above, and it makes a complex double whatever was
      // asked. The table passes MAT_C_DOUBLE for it; another class needs a branch of its own.
      static mat_complex_split_t split{};
      split.Re = reals.data();
      split.Im = imaginaries.data();
      entry = Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &split, MAT_F_COMPLEX);
    }
    // The cell holds one sample while THETA keeps its two, so the expected message also fixes an
    // order: the class of PHI{1} is reported ahead of the unequal sample counts.
    matvar_t* cell = Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, cellDims, nullptr, 0);
    Mat_VarSetCell(cell, 0, entry);
    return cell;
  };
}

// The array is 1-by-1, the shape MODELFORMAT should have, so its class is the only thing left to
// refuse. The signature is that of RawVariable, so a case can assign the function itself.
matvar_t* textVariable(const char* name) {
  static char text[] = "1";
  std::size_t dims[2] = {1, 1};
  return Mat_VarCreate(name, MAT_C_CHAR, MAT_T_UINT8, 2, dims, text, 0);
}

// Also 1-by-1, for the same reason as the text. The field's value belongs to the struct once it is
// set and is freed with it.
matvar_t* structVariable(const char* name) {
  std::size_t dims[2] = {1, 1};
  const char* fields[] = {"value"};
  matvar_t* variable = Mat_VarCreateStruct(name, 2, dims, fields, 1);
  static double one = 1.0;
  std::size_t scalar[2] = {1, 1};
  Mat_VarSetStructFieldByName(variable, "value", 0,
                              Mat_VarCreate(nullptr, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, scalar, &one, 0));
  return variable;
}

// Reads unformatted, so bytes that happen to be white space are kept; a plain istream_iterator
// would skip them and shift everything behind.
std::vector<char> bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Truncates first, so a shorter version leaves no tail of the longer file behind it. The stream
// closes on return, which puts the bytes on disk before the reader opens the path.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Each test writes path_ through write, or as raw bytes, and then reads it with readModelFile or
// refusal. A test may go round this several times, as each write replaces the whole file.
class ModelFileReaderTest : public testing::Test {
 protected:
  // One file per test and process: CTest runs them side by side, and other
  // builds' tests may run beside them in the same temporary folder.
  std::string path_ = testing::TempDir() + "model_file_reader_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                      std::to_string(getpid()) + ".mat";

  // Runs after a failed ASSERT in the test body too, so a failing test leaves no file behind.
  void TearDown() override { std::remove(path_.c_str()); }

  // Writes the cells, then the matrices, then the raw variables, each group in the order of its
  // map's keys. In the default model WORDFREQ therefore comes last, and a few bytes cut from the
  // end fall on it.
  void write(const Variables& variables, Layout layout = Layout::version5) {
    std::remove(path_.c_str());
    mat_t* file = Mat_CreateVer(path_.c_str(), nullptr,
                                layout == Layout::version73 ? MAT_FT_MAT73 : MAT_FT_MAT5);
    // This ends write only: the test goes on, and its read of the absent file fails after this
    // one.
    ASSERT_NE(file, nullptr);
    for (const auto& [name, cell] : variables.cells)
      if (variables.raw.count(name) == 0) writeVariable(file, cellVariable(name.c_str(), cell), layout);
    for (const auto& [name, matrix] : variables.matrices)
      if (variables.raw.count(name) == 0)
        writeVariable(file, matrixVariable(name.c_str(), matrix), layout);
    for (const auto& [name, make] : variables.raw) writeVariable(file, make(name.c_str()), layout);
    // The file must be closed before it is read back, or part of it may still be in memory.
    Mat_Close(file);
  }

  // The message of the refusal, which must name the file first.
  std::string refusal(ModelUse use) {
    // Only ModelFileError counts as a refusal. An exception of another type passes through and
    // fails the test by itself.
    try {
      readModelFile(path_, use);
    } catch (const ModelFileError& error) {
      const std::string message = error.what();
      // rfind from position 0 can match only at the start, so a path further on in the message
      // does not pass.
      EXPECT_EQ(message.rfind(path_ + ": ", 0), 0u) << message;
      return message;
    }
    // The empty string returned after this contains none of the expected messages, so the caller's
    // own check fails as well.
    ADD_FAILURE() << "read without an error";
    return "";
  }
};

TEST_F(ModelFileReaderTest, ReadsEveryVariableBack) {
  write(Variables());
  // The report is the use that demands the counts and traces, so the optional members below can be
  // dereferenced without a check first.
  const StoredModel model = readModelFile(path_, ModelUse::report);
  EXPECT_EQ(model.NW, 3);
  EXPECT_EQ(model.ND, 2);
  EXPECT_EQ(model.NT, 2);
  ASSERT_EQ(model.phi.size(), 2u);
  // The values keep the file's column-major order: word w of topic k is at k * NW + w, both from
  // 0, so the last 0.5 is word 3 in topic 2.
  EXPECT_EQ(model.phi[1], (std::vector<double>{1, 0, 0, 0.5, 0, 0.5}));
  EXPECT_EQ(model.theta[0], (std::vector<double>{1, 0.5, 0, 0.5}));
  EXPECT_EQ(model.loglik, (std::vector<double>{-9, -8, -7}));
  EXPECT_EQ(model.classAlpha, (std::vector<std::vector<double>>{{0.1, 0}, {0.1, 0.2}}));
  EXPECT_EQ(model.beta, 0.5);
  // UTF-16 back to UTF-8, a surrogate pair included; an empty label.
  EXPECT_EQ(model.vocabulary, (std::vector<std::string>{"gold", "\xC3\xA9", "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(model.classNames, (std::vector<std::string>{"-", ""}));
  EXPECT_EQ(model.documentNames, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(*model.classTopics, (std::vector<int>{1, 1}));
  EXPECT_EQ(*model.documentClass, (std::vector<int>{0, 1}));  // 0-based
  EXPECT_EQ(*model.documentLength, (std::vector<long long>{4, 0}));
  EXPECT_EQ(*model.wordFrequency, (std::vector<long long>{1, 0, 3}));
  EXPECT_EQ(*model.betaTrace, (std::vector<double>{0.1, 0.2, 0.3}));
  // N rows of NC, column by column: each class's trace.
  EXPECT_EQ(*model.alphaTrace, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(ModelFileReaderTest, ModelsWithoutBurninOrWithoutSamples) {
  Variables variables;
  // PHI and THETA are emptied together, as unequal numbers of samples are refused.
  variables.cells["PHI"].matrices.clear();
  variables.cells["THETA"].matrices.clear();
  variables.matrices["LOGLIK"] = {0, 1, {}};
  variables.matrices["BETATRACE"] = {0, 1, {}};
  // No rows but still two columns: the width must match the two classes even when there was no
  // burn-in.
  variables.matrices["ALPHATRACE"] = {0, 2, {}};
  write(variables);
  // Of the three uses, loading is the one that takes a model without samples.
  const StoredModel model = readModelFile(path_, ModelUse::loading);
  EXPECT_TRUE(model.phi.empty());
  EXPECT_TRUE(model.loglik.empty());
  // One empty trace for each class, not an empty list of traces.
  EXPECT_EQ(*model.alphaTrace, (std::vector<std::vector<double>>{{}, {}}));
}

TEST_F(ModelFileReaderTest, RefusesEachBadVariableByName) {
  // The fault edits a fresh default model, and the message is a part of the refusal, long enough
  // to hold the variable, the entry and what was found there.
  struct Case {
    const char* name;
    std::function<void(Variables&)> fault;
    const char* message;
  };
  // Several faults keep the other rules intact so that one thing alone is wrong. The TC of {1, 1,
  // 0} still adds up to 2 topics, the WORDFREQ of {1, 3} still counts 4 tokens, and the DOCCLASS
  // row holds the same two classes as the column.
  const Case cases[] = {
      {"TC missing", [](Variables& v) { v.matrices.erase("TC"); }, "holds no TC: a model.mat of an earlier velmora"},
      {"TC of another length", [](Variables& v) { v.matrices["TC"] = {1, 3, {1, 1, 0}}; },
       "TC is not a real 1-by-2 double matrix: it is a 1-by-3 double matrix (CLASSES has 2 classes)"},
      {"TC not whole", [](Variables& v) { v.matrices["TC"].data[0] = 0.5; },
       "TC(1) is 0.5, not a whole number of topics from 0"},
      {"a class 0", [](Variables& v) { v.matrices["DOCCLASS"].data[1] = 0; },
       "DOCCLASS(2) is 0, not a class number from 1 to 2"},
      {"a class beyond NC", [](Variables& v) { v.matrices["DOCCLASS"].data[1] = 3; },
       "DOCCLASS(2) is 3, not a class number from 1 to 2 (CLASSES has 2 classes)"},
      {"DOCCLASS a row", [](Variables& v) { v.matrices["DOCCLASS"] = {1, 2, {1, 2}}; },
       "DOCCLASS is not a real 2-by-1 double matrix: it is a 1-by-2"},
      {"a negative length", [](Variables& v) { v.matrices["DOCLENGTH"].data[0] = -1; },
       "DOCLENGTH(1) is -1, not a whole number of tokens from 0"},
      {"WORDFREQ for another vocabulary", [](Variables& v) { v.matrices["WORDFREQ"] = {2, 1, {1, 3}}; },
       "WORDFREQ is not a real 3-by-1 double matrix: it is a 2-by-1 double matrix (VOCABULARY has 3 words)"},
      {"a PHI sample of another shape",
       [](Variables& v) { v.cells["PHI"].matrices[1] = {3, 1, {1, 0, 0}}; },
       "PHI{2} is not a real 3-by-2 double matrix: it is a 3-by-1 double matrix (VOCABULARY has 3 words, TC has 2 topics)"},
      {"fewer THETA than PHI", [](Variables& v) { v.cells["THETA"].matrices.pop_back(); },
       "PHI holds 2 samples and THETA 1"},
      {"ALPHAOUT for another NC", [](Variables& v) { v.cells["ALPHAOUT"].matrices.pop_back(); },
       "ALPHAOUT is not a 2-by-1 cell: it is a 1-by-1 cell (CLASSES has 2 classes)"},
      {"BETATRACE shorter than LOGLIK",
       [](Variables& v) { v.matrices["BETATRACE"] = {2, 1, {0.1, 0.2}}; },
       "BETATRACE is not a real 3-by-1 double matrix: it is a 2-by-1 double matrix (LOGLIK has 3 burn-in iterations)"},
      {"ALPHATRACE for another NC",
       [](Variables& v) { v.matrices["ALPHATRACE"] = {3, 1, {1, 2, 3}}; },
       "ALPHATRACE is not a real 3-by-2 double matrix: it is a 3-by-1"},
      {"a word that is no text",
       [](Variables& v) {
         // One word goes and one matrix comes, so the cell keeps three entries and NW stays 3. The
         // matrix is written ahead of the texts, which is why the message names VOCABULARY{1}
         // although the last word was the one removed.
         v.cells["VOCABULARY"].texts.pop_back();
         v.cells["VOCABULARY"].matrices.push_back({1, 1, {7}});
       },
       "VOCABULARY{1} is not a row of text: it is a 1-by-1 double matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that no fault carries over into the next.
    Variables variables;
    c.fault(variables);
    write(variables);
    EXPECT_NE(refusal(ModelUse::report).find(c.message), std::string::npos);
  }
}

// The record of the fit's tokenizer: TOKENREGEX (one pattern, or none for
// the built-in rule), KEEPDIGITS, LOWERCASE and STOPWORDS.
void addTokenizer(Variables& variables, std::vector<std::vector<std::uint16_t>> pattern) {
  // Assignment replaces what an earlier call left, so a test can call this twice on the same
  // Variables. All four entries are set together because a file with only some of them is refused.
  variables.cells["TOKENREGEX"] = {{}, std::move(pattern)};
  variables.matrices["KEEPDIGITS"] = {1, 1, {1}};
  variables.matrices["LOWERCASE"] = {1, 1, {1}};
  variables.cells["STOPWORDS"] = {{}, {{'o', 'f'}, {'t', 'h', 'e'}}};
}

TEST_F(ModelFileReaderTest, ReadsTheTokenizerOrNoneFromAFileWithout) {
  write(Variables());
  // A missing record is no error, even for inference, as long as all four variables are absent.
  EXPECT_FALSE(readModelFile(path_, ModelUse::inference).tokenizer.has_value());

  Variables variables;
  addTokenizer(variables, {{'[', 'a', '-', 'z', ']', '+'}});
  write(variables);
  const std::optional<TokenizerRecord> pattern =
      readModelFile(path_, ModelUse::inference).tokenizer;
  ASSERT_TRUE(pattern.has_value());
  EXPECT_EQ(pattern->tokenRegex, "[a-z]+");
  EXPECT_TRUE(pattern->keepDigits);
  EXPECT_TRUE(pattern->lowercase);
  EXPECT_EQ(pattern->stopwords, (std::vector<std::string>{"of", "the"}));

  // The TOKENREGEX cell is now 0-by-1 but present, so the record still exists and the dereference
  // below is valid.
  addTokenizer(variables, {});
  write(variables);
  EXPECT_EQ(readModelFile(path_, ModelUse::loading).tokenizer->tokenRegex, "");
}

TEST_F(ModelFileReaderTest, RefusesAPartOrABadValueOfTheTokenizer) {
  struct Case {
    const char* name;
    std::function<void(Variables&)> fault;
    const char* message;
  };
  // The faults start from a full record: erasing one variable leaves three of the four, a second
  // pattern makes the count 2, and the repeated "of" lands behind "of" and "the", hence
  // STOPWORDS{3}.
  const Case cases[] = {
      {"STOPWORDS missing", [](Variables& v) { v.cells.erase("STOPWORDS"); },
       "holds TOKENREGEX, KEEPDIGITS, LOWERCASE but not STOPWORDS, the rest of the record of "
       "the fit's tokenizer: it is damaged"},
      {"KEEPDIGITS not a flag", [](Variables& v) { v.matrices["KEEPDIGITS"].data[0] = 2; },
       "KEEPDIGITS is 2, not a flag, 0 or 1"},
      {"two patterns", [](Variables& v) { v.cells["TOKENREGEX"].texts.push_back({'x'}); },
       "TOKENREGEX holds 2 patterns, not one (or none for the built-in rule)"},
      {"a stopword twice", [](Variables& v) { v.cells["STOPWORDS"].texts.push_back({'o', 'f'}); },
       "STOPWORDS holds \"of\" twice: STOPWORDS{1} and STOPWORDS{3}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variables variables;
    // Exactly one pattern, or the case that adds another would not arrive at two.
    addTokenizer(variables, {{'x'}});
    c.fault(variables);
    write(variables);
    EXPECT_NE(refusal(ModelUse::inference).find(c.message), std::string::npos);
  }
}

TEST_F(ModelFileReaderTest, ReadsTheFitSettingsAsTheyAreOrRefusesMoreThanOne) {
  Variables variables;
  write(variables);
  EXPECT_FALSE(readModelFile(path_, ModelUse::loading).fitSettings.has_value());
  // The reader hands the text back unparsed, so the shortest JSON object is enough here.
  variables.cells["FITSETTINGS"] = {{}, {{'{', '}'}}};
  write(variables);
  EXPECT_EQ(readModelFile(path_, ModelUse::loading).fitSettings,
            std::optional<std::string>("{}"));
  // The same Variables are written again, so this text joins the one above and makes two.
  variables.cells["FITSETTINGS"].texts.push_back({'{', '}'});
  write(variables);
  EXPECT_NE(refusal(ModelUse::loading)
                .find("FITSETTINGS holds 2 texts, not the one of the fit's settings"),
            std::string::npos);
}

TEST_F(ModelFileReaderTest, RefusesAFileThatIsNoMatFile) {
  // 300 bytes are more than the 128 of a version 5 header, so the file is refused for what it
  // holds and not for being too short to have one.
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(std::string(300, 'x').c_str(), file);
  std::fclose(file);
  // Compared whole, where the tables look for a part: nothing may follow the reason.
  EXPECT_EQ(refusal(ModelUse::loading), path_ + ": cannot be read as a MAT file (no version 5 header)");
}


TEST_F(ModelFileReaderTest, ReadsCompressedAndVersion73FilesAlike) {
  write(Variables());
  // The uncompressed file is the yardstick; ReadsEveryVariableBack checks its values against the
  // numbers written.
  const StoredModel plain = readModelFile(path_, ModelUse::report);
  for (Layout layout : {Layout::compressed, Layout::version73}) {
    SCOPED_TRACE(layout == Layout::compressed ? "compressed" : "version 7.3");
    write(Variables(), layout);
    const StoredModel model = readModelFile(path_, ModelUse::report);
    EXPECT_EQ(model.phi, plain.phi);
    EXPECT_EQ(model.theta, plain.theta);
    EXPECT_EQ(model.classAlpha, plain.classAlpha);
    EXPECT_EQ(model.beta, plain.beta);
    EXPECT_EQ(model.vocabulary, plain.vocabulary);
    EXPECT_EQ(model.classNames, plain.classNames);
    EXPECT_EQ(*model.classTopics, *plain.classTopics);
    EXPECT_EQ(*model.documentClass, *plain.documentClass);
    EXPECT_EQ(*model.alphaTrace, *plain.alphaTrace);
  }
}

// Each bad value, for every use (the refusal is the same), in each layout.
TEST_F(ModelFileReaderTest, RefusesEachBadValueInEveryLayout) {
  struct Case {
    const char* name;
    std::function<void(Variables&)> fault;
    const char* message;
  };
  // A NaN fails every ordered comparison, so a check of the form "refuse if at or below 0" would
  // let it through. The cases capture it by value.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The large numbers each pass one limit. 1e10 and -3e9 lie outside int, and 1e19 is above the
  // largest long long, about 9.22e18. Each TC alone fits an int, but 2147483647 + 1 = 2147483648
  // does not, so the sum needs a wider type. The WORDFREQ of 2, 0 and 3 counts 5 tokens against
  // DOCLENGTH's 4.
  const Case cases[] = {
      {"BETAOUT NaN", [nan](Variables& v) { v.matrices["BETAOUT"].data[0] = nan; },
       "BETAOUT is NaN, not a beta above 0"},
      {"BETAOUT 0", [](Variables& v) { v.matrices["BETAOUT"].data[0] = 0; },
       "BETAOUT is 0, not a beta above 0"},
      {"BETAOUT -1", [](Variables& v) { v.matrices["BETAOUT"].data[0] = -1; },
       "BETAOUT is -1, not a beta above 0"},
      {"a negative alpha", [](Variables& v) { v.cells["ALPHAOUT"].matrices[1].data[1] = -0.5; },
       "ALPHAOUT{2}(2) is -0.5, not an alpha of 0 or more"},
      {"a NaN alpha", [nan](Variables& v) { v.cells["ALPHAOUT"].matrices[0].data[0] = nan; },
       "ALPHAOUT{1}(1) is NaN, not an alpha of 0 or more"},
      {"a later MODELFORMAT", [](Variables& v) { v.matrices["MODELFORMAT"].data[0] = 2; },
       "is model format 2; this velmora reads format 1"},
      {"MODELFORMAT as text", [](Variables& v) { v.raw["MODELFORMAT"] = textVariable; },
       "MODELFORMAT is not a real 1-by-1 double matrix: it is a 1-by-1 char array"},
      {"MODELFORMAT as a struct", [](Variables& v) { v.raw["MODELFORMAT"] = structVariable; },
       "MODELFORMAT is not a real 1-by-1 double matrix: it is a 1-by-1 struct"},
      {"a 3-dimensional PHI",
       [](Variables& v) { v.cells["PHI"].matrices[0].dims = {3, 1, 2}; },
       "PHI{1} is not a real 3-by-2 double matrix: it is a 3-dimensional (3-by-1-by-2) double"},
      {"a single PHI", [](Variables& v) { v.raw["PHI"] = phiOf(MAT_C_SINGLE); },
       "PHI{1} is not a real 3-by-2 double matrix: it is a 3-by-2 single matrix"},
      {"an int32 PHI", [](Variables& v) { v.raw["PHI"] = phiOf(MAT_C_INT32); },
       "PHI{1} is not a real 3-by-2 double matrix: it is a 3-by-2 int32 matrix"},
      {"a complex PHI", [](Variables& v) { v.raw["PHI"] = phiOf(MAT_C_DOUBLE); },
       "PHI{1} is not a real 3-by-2 double matrix: it is a 3-by-2 complex double matrix"},
      {"a sparse PHI", [](Variables& v) { v.raw["PHI"] = phiOf(MAT_C_SPARSE); },
       "PHI{1} is not a real 3-by-2 double matrix: it is a 3-by-2 sparse matrix"},
      {"a negative PHI", [](Variables& v) { v.cells["PHI"].matrices[1].data[4] = -1; },
       "PHI{2}(2,2) is -1, not a probability from 0 to 1"},
      {"an infinite THETA",
       [](Variables& v) { v.cells["THETA"].matrices[0].data[1] = HUGE_VAL; },
       "THETA{1}(2,1) is Inf, not a probability from 0 to 1"},
      {"DOCCLASS of 10 for 2 documents",
       [](Variables& v) { v.matrices["DOCCLASS"] = {10, 1, std::vector<double>(10, 1.0)}; },
       "DOCCLASS is not a real 2-by-1 double matrix: it is a 10-by-1 double matrix "
       "(DOCUMENTS has 2 documents)"},
      {"a word twice",
       [](Variables& v) { v.cells["VOCABULARY"].texts[2] = {'g', 'o', 'l', 'd'}; },
       "VOCABULARY holds \"gold\" twice: VOCABULARY{1} and VOCABULARY{3}"},
      {"a label twice", [](Variables& v) { v.cells["CLASSES"].texts[1] = {'-'}; },
       "CLASSES holds \"-\" twice: CLASSES{1} and CLASSES{2}"},
      {"a TC beyond int", [](Variables& v) { v.matrices["TC"].data[0] = 1e10; },
       "TC(1) is 10000000000, not a whole number of topics from 0"},
      {"TCs whose sum passes int",
       [](Variables& v) { v.matrices["TC"].data = {2147483647.0, 1.0}; },
       "TC's blocks hold 2147483648 topics, not 1 to 2147483647"},
      {"a DOCCLASS beyond int", [](Variables& v) { v.matrices["DOCCLASS"].data[0] = -3e9; },
       "DOCCLASS(1) is -3000000000, not a class number from 1 to 2"},
      {"a DOCLENGTH beyond long long", [](Variables& v) { v.matrices["DOCLENGTH"].data[0] = 1e19; },
       "DOCLENGTH(1) is 1e+19, not a whole number of tokens"},
      {"token counts that disagree", [](Variables& v) { v.matrices["WORDFREQ"].data[0] = 2; },
       "DOCLENGTH and WORDFREQ count different numbers of tokens"},
      {"a half surrogate", [](Variables& v) { v.cells["VOCABULARY"].texts[2] = {0xD83D}; },
       "VOCABULARY{3} is not text: it holds half of a UTF-16 surrogate pair"},
      {"a zero beta in the trace", [](Variables& v) { v.matrices["BETATRACE"].data[2] = 0; },
       "BETATRACE(3) is 0, not a beta above 0"},
  };
  // Each case is written once in a layout and then read for all three uses, so the same text is
  // expected nine times.
  for (Layout layout : {Layout::version5, Layout::compressed, Layout::version73})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (layout == Layout::version5    ? ""
                                          : layout == Layout::compressed ? ", compressed"
                                                                         : ", version 7.3"));
      Variables variables;
      c.fault(variables);
      write(variables, layout);
      // The expected refusal is the same even where the use can do without the variable: inference
      // reads a file that has no BETATRACE, yet must refuse one whose BETATRACE holds a 0.
      for (ModelUse use : {ModelUse::inference, ModelUse::report, ModelUse::loading}) {
        const std::string message = refusal(use);
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
      }
    }
}

// The file cut at several points, empty, or with a size field made huge.
TEST_F(ModelFileReaderTest, RefusesAFileCutShortOrWithADamagedSize) {
  // Version 7.3 has its own check at the end, as its damage is found by HDF5 and reported in other
  // words.
  for (Layout layout : {Layout::version5, Layout::compressed}) {
    SCOPED_TRACE(layout == Layout::compressed ? "compressed" : "uncompressed");
    write(Variables(), layout);
    // Every cut is made from this copy, so the cuts do not add up.
    const std::vector<char> whole = bytesOf(path_);
    // Bytes taken off the end. In the uncompressed file the last variable, WORDFREQ, takes 88
    // bytes, so a cut of 80 leaves just its 8-byte tag. The last cut leaves 200 bytes: the
    // 128-byte header and 72 bytes of the first variable.
    for (std::size_t cut : {std::size_t{1}, std::size_t{80}, whole.size() / 2,
                            whole.size() - 200}) {
      SCOPED_TRACE("cut by " + std::to_string(cut));
      writeBytes(path_, std::vector<char>(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cut)));
      EXPECT_NE(refusal(ModelUse::loading).find(": cut short: the file has "), std::string::npos);
    }
    // With no bytes there is no header to judge a length by, so the message is the one for a file
    // of another kind.
    writeBytes(path_, {});
    EXPECT_NE(refusal(ModelUse::loading).find("cannot be read as a MAT file"), std::string::npos);
  }
  // VOCABULARY's first dimension (the int32 just before its name's tag)
  // made 2^31-1.
  write(Variables());
  // This must be the uncompressed file: in a compressed one the name could not be found among the
  // bytes.
  std::vector<char> bytes = bytesOf(path_);
  const std::string name = "VOCABULARY";
  // Before the name stand its 8-byte tag and, before that, two int32 dimensions of 4 bytes each,
  // so 16 bytes back is the first dimension, here 3. A name of up to four letters would be packed
  // into its tag and lie at another distance.
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - 16;
  const std::int32_t huge = 2147483647;
  // memcpy writes at any alignment and in the machine's own byte order, which is the order matio
  // wrote the file in.
  std::memcpy(&*at, &huge, sizeof huge);
  writeBytes(path_, bytes);
  EXPECT_NE(refusal(ModelUse::loading).find("is damaged: a variable's sizes do not fit"),
            std::string::npos);
  // A version 7.3 file cut short: HDF5 finds it.
  write(Variables(), Layout::version73);
  const std::vector<char> hdf5 = bytesOf(path_);
  // Half the file keeps the start, so it is still recognised as HDF5 and fails only when it is
  // opened.
  writeBytes(path_, std::vector<char>(hdf5.begin(), hdf5.begin() + static_cast<std::ptrdiff_t>(hdf5.size() / 2)));
  const std::string message = refusal(ModelUse::loading);
  EXPECT_NE(message.find("cannot be read as a MAT file"), std::string::npos) << message;
}

// An earlier velmora wrote neither MODELFORMAT, TC nor DOCCLASS, nor the
// report's counts and traces: loading takes the topics from ALPHAOUT; the
// tool's uses refuse it.
TEST_F(ModelFileReaderTest, OnlyLoadingTakesAnEarlierVelmorasFile) {
  Variables variables;
  for (const char* name : {"MODELFORMAT", "TC", "DOCCLASS", "DOCLENGTH", "WORDFREQ", "BETATRACE",
                           "ALPHATRACE"})
    variables.matrices.erase(name);
  write(variables);
  const StoredModel model = readModelFile(path_, ModelUse::loading);
  // 0 stands for a file without MODELFORMAT.
  EXPECT_EQ(model.modelFormat, 0);
  // With TC gone, the 2 comes from the width of the 1-by-2 ALPHAOUT rows.
  EXPECT_EQ(model.NT, 2);
  EXPECT_FALSE(model.classTopics.has_value());
  EXPECT_FALSE(model.documentClass.has_value());
  EXPECT_FALSE(model.alphaTrace.has_value());
  for (ModelUse use : {ModelUse::inference, ModelUse::report})
    EXPECT_NE(refusal(use).find("holds no MODELFORMAT: it was written by an earlier velmora"),
              std::string::npos);
  // A file of this format without the report's variables serves the
  // inference, not the report.
  variables.matrices["MODELFORMAT"] = {1, 1, {1}};
  // The same values as in the default model, so what the file still lacks is DOCLENGTH, WORDFREQ
  // and the two traces.
  variables.matrices["TC"] = {1, 2, {1, 1}};
  variables.matrices["DOCCLASS"] = {2, 1, {1, 2}};
  write(variables);
  EXPECT_EQ(readModelFile(path_, ModelUse::inference).NT, 2);
  // Four variables are missing and the message names DOCLENGTH, so a change in the order of the
  // reader's checks shows up here.
  EXPECT_NE(refusal(ModelUse::report).find("holds no DOCLENGTH"), std::string::npos);
}

TEST_F(ModelFileReaderTest, TheToolsUsesNeedSamples) {
  Variables variables;
  // Both are emptied, so the sample counts agree at 0 and the refusal is for having none.
  variables.cells["PHI"].matrices.clear();
  variables.cells["THETA"].matrices.clear();
  write(variables);
  EXPECT_NE(refusal(ModelUse::inference).find("PHI holds no sample (the fit was run with "
                                              "--store-samples none)"),
            std::string::npos);
  // The report words its refusal differently from inference, so the two are checked apart.
  EXPECT_NE(refusal(ModelUse::report).find("holds no samples of PHI and THETA"),
            std::string::npos);
  // The very file that both other uses refused loads here, which shows that the refusal belongs to
  // the use and not to the file.
  EXPECT_TRUE(readModelFile(path_, ModelUse::loading).phi.empty());
}

}  // namespace
}  // namespace velmora::modelfile
