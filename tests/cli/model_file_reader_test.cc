// readModelFile: a model.mat written variable by variable, as the tool
// writes it, reads back whole; each variable of the wrong type, shape or
// value, or missing, is refused with its name.
#include "cli/read/model_file_reader.h"

#include <gtest/gtest.h>
#include <matio.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/input_error.h"

namespace velmora::cli {
namespace {

// A double matrix, rows-by-columns, column-major.
struct Matrix {
  std::size_t rows, columns;
  std::vector<double> data;
};

// A cell: its matrices, then its texts (UTF-16 code units).
struct Cell {
  std::vector<Matrix> matrices;
  std::vector<std::vector<std::uint16_t>> texts;
};

// The variables of a small model: NW = 3, ND = 2, TC = [1 1] (NT = 2,
// NC = 2), NS = 2, N = 3.
struct Variables {
  std::map<std::string, Matrix> matrices = {
      {"LOGLIK", {3, 1, {-9, -8, -7}}},
      {"BETAOUT", {1, 1, {0.5}}},
      {"TC", {1, 2, {1, 1}}},
      {"DOCCLASS", {2, 1, {1, 2}}},
      {"DOCLENGTH", {2, 1, {4, 0}}},
      {"WORDFREQ", {3, 1, {1, 0, 3}}},
      {"BETATRACE", {3, 1, {0.1, 0.2, 0.3}}},
      {"ALPHATRACE", {3, 2, {1, 2, 3, 4, 5, 6}}},
  };
  std::map<std::string, Cell> cells = {
      {"PHI", {{{3, 2, {0.5, 0.25, 0.25, 0, 0, 1}}, {3, 2, {1, 0, 0, 0.5, 0, 0.5}}}, {}}},
      {"THETA", {{{2, 2, {1, 0.5, 0, 0.5}}, {2, 2, {1, 0.25, 0, 0.75}}}, {}}},
      {"ALPHAOUT", {{{1, 2, {0.1, 0}}, {1, 2, {0.1, 0.2}}}, {}}},
      {"VOCABULARY", {{}, {{'g', 'o', 'l', 'd'}, {0xE9}, {0xD83D, 0xDE00}}}},
      {"CLASSES", {{}, {{'-'}, {}}}},
      {"DOCUMENTS", {{}, {{'d', '1'}, {'d', '2'}}}},
  };
};

void writeVariable(mat_t* file, matvar_t* variable) {
  ASSERT_NE(variable, nullptr);
  ASSERT_EQ(Mat_VarWrite(file, variable, MAT_COMPRESSION_NONE), 0);
  Mat_VarFree(variable);
}

matvar_t* matrixVariable(const char* name, const Matrix& matrix) {
  std::size_t dims[2] = {matrix.rows, matrix.columns};
  return Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                       const_cast<double*>(matrix.data.data()), 0);
}

matvar_t* cellVariable(const char* name, const Cell& cell) {
  const std::size_t entries = cell.matrices.size() + cell.texts.size();
  std::size_t dims[2] = {entries, 1};
  matvar_t* variable = Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0);
  for (std::size_t i = 0; i < cell.matrices.size(); ++i)
    Mat_VarSetCell(variable, static_cast<int>(i), matrixVariable(nullptr, cell.matrices[i]));
  for (std::size_t i = 0; i < cell.texts.size(); ++i) {
    std::size_t textDims[2] = {1, cell.texts[i].size()};
    Mat_VarSetCell(variable, static_cast<int>(cell.matrices.size() + i),
                   Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT16, 2, textDims,
                                 const_cast<std::uint16_t*>(cell.texts[i].data()), 0));
  }
  return variable;
}

class ModelFileReaderTest : public testing::Test {
 protected:
  // One file per test: CTest runs them side by side.
  std::string path_ = testing::TempDir() + "model_file_reader_" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".mat";

  void TearDown() override { std::remove(path_.c_str()); }

  void write(const Variables& variables) {
    mat_t* file = Mat_CreateVer(path_.c_str(), nullptr, MAT_FT_MAT5);
    ASSERT_NE(file, nullptr);
    for (const auto& [name, cell] : variables.cells) writeVariable(file, cellVariable(name.c_str(), cell));
    for (const auto& [name, matrix] : variables.matrices)
      writeVariable(file, matrixVariable(name.c_str(), matrix));
    Mat_Close(file);
  }
};

TEST_F(ModelFileReaderTest, ReadsEveryVariableBack) {
  write(Variables());
  const StoredModel model = readModelFile(path_);
  EXPECT_EQ(model.NW, 3);
  EXPECT_EQ(model.ND, 2);
  EXPECT_EQ(model.NT, 2);
  ASSERT_EQ(model.phi.size(), 2u);
  EXPECT_EQ(model.phi[1], (std::vector<double>{1, 0, 0, 0.5, 0, 0.5}));
  EXPECT_EQ(model.theta[0], (std::vector<double>{1, 0.5, 0, 0.5}));
  EXPECT_EQ(model.loglik, (std::vector<double>{-9, -8, -7}));
  EXPECT_EQ(model.classAlpha, (std::vector<std::vector<double>>{{0.1, 0}, {0.1, 0.2}}));
  EXPECT_EQ(model.beta, 0.5);
  // UTF-16 back to UTF-8, a surrogate pair included; an empty label.
  EXPECT_EQ(model.vocabulary, (std::vector<std::string>{"gold", "\xC3\xA9", "\xF0\x9F\x98\x80"}));
  EXPECT_EQ(model.classNames, (std::vector<std::string>{"-", ""}));
  EXPECT_EQ(model.documentNames, (std::vector<std::string>{"d1", "d2"}));
  EXPECT_EQ(model.classTopics, (std::vector<int>{1, 1}));
  EXPECT_EQ(model.documentClass, (std::vector<int>{0, 1}));  // 0-based
  EXPECT_EQ(model.documentLength, (std::vector<long long>{4, 0}));
  EXPECT_EQ(model.wordFrequency, (std::vector<long long>{1, 0, 3}));
  EXPECT_EQ(model.betaTrace, (std::vector<double>{0.1, 0.2, 0.3}));
  // N rows of NC, column by column: each class's trace.
  EXPECT_EQ(model.alphaTrace, (std::vector<std::vector<double>>{{1, 2, 3}, {4, 5, 6}}));
}

TEST_F(ModelFileReaderTest, ModelsWithoutSamplesOrBurnin) {
  Variables variables;
  variables.cells["PHI"].matrices.clear();
  variables.cells["THETA"].matrices.clear();
  variables.matrices["LOGLIK"] = {0, 1, {}};
  variables.matrices["BETATRACE"] = {0, 1, {}};
  variables.matrices["ALPHATRACE"] = {0, 2, {}};
  write(variables);
  const StoredModel model = readModelFile(path_);
  EXPECT_TRUE(model.phi.empty());
  EXPECT_TRUE(model.loglik.empty());
  EXPECT_EQ(model.alphaTrace, (std::vector<std::vector<double>>{{}, {}}));
}

TEST_F(ModelFileReaderTest, RefusesEachBadVariableByName) {
  struct Case {
    const char* name;
    std::function<void(Variables&)> fault;
    const char* message;
  };
  const Case cases[] = {
      {"TC missing", [](Variables& v) { v.matrices.erase("TC"); }, "has no TC"},
      {"TC of another length", [](Variables& v) { v.matrices["TC"] = {1, 3, {1, 1, 0}}; },
       "TC is not a real 1-by-2 double matrix (it is 1-by-3)"},
      {"TC not whole", [](Variables& v) { v.matrices["TC"].data[0] = 0.5; },
       "TC holds 0.500000, not a count"},
      {"a class 0", [](Variables& v) { v.matrices["DOCCLASS"].data[1] = 0; },
       "DOCCLASS holds 0.000000, not a class number from 1"},
      {"a class beyond NC", [](Variables& v) { v.matrices["DOCCLASS"].data[1] = 3; },
       "DOCCLASS holds class 3 of 2"},
      {"DOCCLASS a row", [](Variables& v) { v.matrices["DOCCLASS"] = {1, 2, {1, 2}}; },
       "DOCCLASS is not a real 2-by-1"},
      {"a negative length", [](Variables& v) { v.matrices["DOCLENGTH"].data[0] = -1; },
       "DOCLENGTH holds -1.000000, not a count"},
      {"WORDFREQ for another vocabulary", [](Variables& v) { v.matrices["WORDFREQ"] = {2, 1, {1, 3}}; },
       "WORDFREQ is not a real 3-by-1"},
      {"a PHI sample of another shape",
       [](Variables& v) { v.cells["PHI"].matrices[1] = {3, 1, {1, 0, 0}}; },
       "PHI is not a real 3-by-2"},
      {"fewer THETA than PHI", [](Variables& v) { v.cells["THETA"].matrices.pop_back(); },
       "PHI holds 2 samples and THETA 1"},
      {"ALPHAOUT for another NC", [](Variables& v) { v.cells["ALPHAOUT"].matrices.pop_back(); },
       "ALPHAOUT is not a 2-by-1 cell (it is 1-by-1)"},
      {"BETATRACE shorter than LOGLIK",
       [](Variables& v) { v.matrices["BETATRACE"] = {2, 1, {0.1, 0.2}}; },
       "BETATRACE is not a real 3-by-1"},
      {"ALPHATRACE for another NC",
       [](Variables& v) { v.matrices["ALPHATRACE"] = {3, 1, {1, 2, 3}}; },
       "ALPHATRACE is not a real 3-by-2"},
      {"a word that is no text",
       [](Variables& v) {
         v.cells["VOCABULARY"].texts.pop_back();
         v.cells["VOCABULARY"].matrices.push_back({1, 1, {7}});
       },
       "VOCABULARY holds an entry that is not a row of text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variables variables;
    c.fault(variables);
    write(variables);
    try {
      readModelFile(path_);
      ADD_FAILURE() << "no error";
    } catch (const CliError& error) {
      const std::string message = error.what();
      EXPECT_EQ(message.rfind(path_ + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

TEST_F(ModelFileReaderTest, RefusesAFileThatIsNoMatFile) {
  std::FILE* file = std::fopen(path_.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs(std::string(300, 'x').c_str(), file);
  std::fclose(file);
  EXPECT_THROW(
      {
        try {
          readModelFile(path_);
        } catch (const CliError& error) {
          EXPECT_EQ(std::string(error.what()), path_ + ": cannot be read as a MAT file (no version 5 header)");
          throw;
        }
      },
      CliError);
}

}  // namespace
}  // namespace velmora::cli
