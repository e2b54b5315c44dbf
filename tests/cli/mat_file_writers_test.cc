// model.mat's two writers: version 5's bytes are those matio writes for
// the same variables (every form of tag, name and padding model.mat has),
// and a cell made a block of columns at a time gives, in either version,
// the bytes of the same cell written whole.
#include <gtest/gtest.h>
#include <matio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cli/write/column_cell.h"
#include "cli/write/mat5_file.h"
#include "cli/write/mat73_file.h"

namespace velmora::cli {
namespace {

// Builds matio variables in memory, writes them by two routes and compares the resulting files
// byte for byte. One test sets the version 5 writer against matio itself; the other sets a cell
// produced through callbacks against the same cell held whole, in both versions. Most matrices
// only point at their numbers, so the object that owns the numbers has to outlive the variables.
// The header text is shared because it is part of the bytes compared.
const char* const kHeader = "MATLAB 5.0 MAT-file, written by velmora test";

struct MatvarDeleter {
  // Freeing a cell frees the variables set into it as well, so only the outermost variable is held
  // in a Matvar.
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

std::string bytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string scratch(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / name).string();
}

// The variables' data, which they point into.
struct Data {
  // Six numbers are the most any matrix below reads: 3 by 2, 2 by 3, 6 by 1, and the second PHI
  // sample, which takes four starting from the third.
  std::vector<double> numbers{1.5, -0.0, 3e300, 4.0, 5.0, 6.0};
  std::vector<std::uint16_t> text{0x68, 0x3b1, 0xd83d, 0xde00, 0x21};
};

Matvar doubles(const char* name, std::size_t rows, std::size_t columns, const double* data) {
  std::size_t dims[2] = {rows, columns};
  // matio keeps the pointer and neither copies nor frees the numbers, so data must stay alive as
  // long as the variable. The const_cast is there only because matio's parameter is not const.
  return Matvar(Mat_VarCreate(name, MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims,
                              const_cast<double*>(data), MAT_F_DONT_COPY_DATA));
}

// A column cell of text of 0 to 5 units (small data and padding of each
// length), or of none.
Matvar texts(const char* name, std::size_t count, const std::uint16_t* units) {
  std::size_t dims[2] = {count, 1};
  Matvar cell(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
  for (std::size_t i = 0; i < count; ++i) {
    // Element i takes the first i units, so six elements give 0, 2, 4, 6, 8 and 10 bytes of 16-bit
    // text. The units are copied here, unlike the numbers of doubles().
    std::size_t textDims[2] = {1, i};
    Mat_VarSetCell(cell.get(), static_cast<int>(i),
                   Mat_VarCreate(nullptr, MAT_C_CHAR, MAT_T_UINT16, 2, textDims,
                                 const_cast<std::uint16_t*>(units), 0));
  }
  return cell;
}

Matvar matrices(const char* name, const std::vector<const double*>& samples, std::size_t rows,
                std::size_t columns) {
  std::size_t dims[2] = {samples.size(), 1};
  Matvar cell(Mat_VarCreate(name, MAT_C_CELL, MAT_T_CELL, 2, dims, nullptr, 0));
  // release() passes each matrix to the cell, which frees it from then on; a Matvar still holding
  // it would free it a second time. With no samples the result is a 0 by 1 cell, and rows and
  // columns go unused.
  for (std::size_t s = 0; s < samples.size(); ++s)
    Mat_VarSetCell(cell.get(), static_cast<int>(s),
                   doubles(nullptr, rows, columns, samples[s]).release());
  return cell;
}

// Names of 0, 1, 4, 5, 8 and 9 bytes: the small form and the full one
// with and without padding.
std::vector<Matvar> everyForm(const Data& data) {
  std::vector<Matvar> variables;
  variables.push_back(doubles("TC", 1, 3, data.numbers.data()));
  variables.push_back(doubles("BETA", 1, 1, data.numbers.data()));
  variables.push_back(doubles("LOGLIK", 0, 1, data.numbers.data()));
  variables.push_back(doubles("DOCCLASS", 3, 2, data.numbers.data()));
  variables.push_back(doubles("BETATRACE", 6, 1, data.numbers.data()));
  variables.push_back(doubles("A", 2, 3, data.numbers.data()));
  variables.push_back(texts("VOCABULARY", 6, data.text.data()));
  variables.push_back(texts("TOKENREGEX", 0, data.text.data()));
  // The two samples overlap in the shared numbers: the first reads places 0 to 3, the second 2 to
  // 5.
  variables.push_back(matrices("PHI", {data.numbers.data(), data.numbers.data() + 2}, 2, 2));
  variables.push_back(matrices("THETA", {}, 4, 2));
  return variables;
}

TEST(MatFileWriters, Version5IsMatiosBytes) {
  // Declared before the variables so that it is destroyed after them, as they point into it.
  const Data data;
  const std::vector<Matvar> variables = everyForm(data);
  const std::string ours = scratch("ours.mat"), theirs = scratch("matio.mat");
  Mat5File file(ours, kHeader);
  for (const Matvar& variable : variables) file.write(*variable);
  // Both files are closed before they are read back, so that everything written has reached them.
  file.close();
  mat_t* matio = Mat_CreateVer(theirs.c_str(), kHeader, MAT_FT_MAT5);
  ASSERT_NE(matio, nullptr);
  // Compression is off because the bytes are compared with those of a writer given the plain
  // variables.
  for (const Matvar& variable : variables)
    ASSERT_EQ(Mat_VarWrite(matio, variable.get(), MAT_COMPRESSION_NONE), 0);
  ASSERT_EQ(Mat_Close(matio), 0);
  EXPECT_EQ(bytesOf(ours), bytesOf(theirs));
}

// Two samples of rows-by-columns, with more columns than one block holds,
// the last block short.
struct TwoSamples {
  // A column of 2^18 doubles takes 2 MiB. The columns are set two above what one block holds, so a
  // single call of next can't deliver a whole sample.
  std::size_t rows = std::size_t{1} << 18;
  std::size_t columns = columnsPerBlock(rows, 1000) + 2;
  std::vector<std::vector<double>> samples;
  std::size_t nextColumn = 0;
  const double* current = nullptr;

  TwoSamples() {
    for (int s = 0; s < 2; ++s) {
      std::vector<double> sample(rows * columns);
      // The value depends on both the place and the sample: place 6 holds 6 / 3 = 2 in the first
      // and 6 / 4 = 1.5 in the second, so a misplaced column or a mixed-up sample changes the
      // bytes.
      for (std::size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<double>(i) / (s + 3);
      samples.push_back(std::move(sample));
    }
  }
  ColumnCell cell() {
    ColumnCell cell;
    cell.cells = samples.size();
    cell.rows = rows;
    cell.columns = columns;
    // Both callbacks hold this object's address, so it must stay where it is while the cell is in
    // use. start goes back to column 0, which lets the same object serve a second file.
    cell.start = [this](std::size_t s) {
      current = samples[s].data();
      nextColumn = 0;
    };
    // Samples lie column after column, so a block is one unbroken range: with nextColumn 2 and
    // count 3 it copies from 2 * rows up to 5 * rows. start must have chosen the sample first, and
    // out needs room for count * rows numbers.
    cell.next = [this](std::size_t count, double* out) {
      std::copy(current + nextColumn * rows, current + (nextColumn + count) * rows, out);
      nextColumn += count;
    };
    return cell;
  }
  Matvar whole(const char* name) const {
    return matrices(name, {samples[0].data(), samples[1].data()}, rows, columns);
  }
};

TEST(MatFileWriters, ACellMadeInBlocksIsTheCellWrittenWhole) {
  TwoSamples data;
  ASSERT_GT(data.columns, columnsPerBlock(data.rows, 1000));
  const Matvar whole = data.whole("PHI");
  const Matvar none = matrices("THETA", {}, 3, 2);
  // Only the shape is given and no callbacks are set; the result has to match THETA, the cell of
  // no samples written whole.
  ColumnCell empty;
  empty.rows = 3;
  empty.columns = 2;
  {
    const std::string streamed = scratch("streamed5.mat"), written = scratch("whole5.mat");
    Mat5File a(streamed, kHeader);
    a.write("PHI", data.cell());
    a.write("THETA", empty);
    a.close();
    Mat5File b(written, kHeader);
    b.write(*whole);
    b.write(*none);
    b.close();
    EXPECT_EQ(bytesOf(streamed), bytesOf(written)) << "version 5";
  }
  {
    const std::string streamed = scratch("streamed73.mat"), written = scratch("whole73.mat");
    Mat73File a(streamed);
    a.write("PHI", data.cell());
    a.write("THETA", empty);
    a.close();
    Mat73File b(written);
    b.write(*whole);
    b.write(*none);
    b.close();
    // Equal bytes here also require that the 7.3 writer puts nothing into a file that differs from
    // one file to the next, such as a time of creation.
    EXPECT_EQ(bytesOf(streamed), bytesOf(written)) << "version 7.3";
  }
}

}  // namespace
}  // namespace velmora::cli
