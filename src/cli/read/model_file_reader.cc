#include "cli/read/model_file_reader.h"

#include <matio.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/input_error.h"
#include "cli/read/mat_structure.h"

namespace velmora::cli {
namespace {

// A size that any value matches.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

std::string sizeText(std::size_t size) { return size == kAny ? "N" : std::to_string(size); }

struct MatvarDeleter {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

struct MatCloser {
  void operator()(mat_t* file) const { Mat_Close(file); }
};

class ModelFile {
 public:
  explicit ModelFile(const std::string& path) : path_(path) {
    // A file whose element sizes do not fit its bytes can keep matio
    // reading for minutes; such a file is refused before it is opened.
    if (std::filesystem::is_regular_file(path)) checkMatStructure(path);
    errno = 0;
    file_.reset(Mat_Open(path.c_str(), MAT_ACC_RDONLY));
    if (!file_)
      fail(errno != 0 && errno != EINVAL ? std::string("cannot open: ") + std::strerror(errno)
                                          : "not a MAT file");
  }

  [[noreturn]] void fail(const std::string& what) const { throw CliError(path_ + ": " + what); }

  Matvar read(const char* name) const {
    Matvar variable(Mat_VarRead(file_.get(), name));
    if (!variable)
      fail(std::string("has no ") + name +
           " (a model.mat of an older velmora, or cut short: fit again)");
    return variable;
  }

 private:
  std::string path_;
  std::unique_ptr<mat_t, MatCloser> file_;
};

std::string shapeOf(const matvar_t& variable) {
  if (variable.rank != 2) return std::to_string(variable.rank) + "-dimensional";
  return std::to_string(variable.dims[0]) + "-by-" + std::to_string(variable.dims[1]);
}

// A real double matrix of rows-by-columns (kAny for any), column-major.
std::vector<double> doubles(const ModelFile& file, const matvar_t& variable, const char* name,
                            std::size_t rows, std::size_t columns) {
  const bool shaped = variable.rank == 2 && (rows == kAny || variable.dims[0] == rows) &&
                      (columns == kAny || variable.dims[1] == columns);
  if (variable.class_type != MAT_C_DOUBLE || variable.isComplex || !shaped)
    file.fail(std::string(name) + " is not a real " + sizeText(rows) + "-by-" +
              sizeText(columns) + " double matrix (it is " + shapeOf(variable) + ")");
  const std::size_t count = variable.dims[0] * variable.dims[1];
  if (count > 0 && variable.data == nullptr) file.fail(std::string(name) + " has no data");
  const auto* data = static_cast<const double*>(variable.data);
  return std::vector<double>(data, data + count);
}

std::vector<double> doubles(const ModelFile& file, const char* name, std::size_t rows,
                            std::size_t columns) {
  return doubles(file, *file.read(name), name, rows, columns);
}

// A column of whole numbers from 0 (from 1 where oneBased) up.
template <typename Integer>
std::vector<Integer> counts(const ModelFile& file, const char* name, std::size_t rows,
                            std::size_t columns, bool oneBased = false) {
  std::vector<Integer> values;
  for (double value : doubles(file, name, rows, columns)) {
    if (!(value >= (oneBased ? 1.0 : 0.0) && value <= 9.0e15 && value == std::floor(value)))
      file.fail(std::string(name) + " holds " + std::to_string(value) + ", not a " +
                (oneBased ? "class number from 1" : "count"));
    values.push_back(static_cast<Integer>(value) - (oneBased ? 1 : 0));
  }
  return values;
}

void appendUtf8(std::string& text, std::uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// A char row stored as UTF-16 (as the tool writes text) or as bytes.
std::string textOf(const ModelFile& file, const matvar_t* cell, const char* name) {
  if (cell == nullptr || cell->class_type != MAT_C_CHAR || cell->rank != 2 || cell->dims[0] > 1)
    file.fail(std::string(name) + " holds an entry that is not a row of text");
  const std::size_t length = cell->dims[0] == 0 ? 0 : cell->dims[1];
  std::string text;
  if (length > 0 && cell->data == nullptr) file.fail(std::string(name) + " has no data");
  if (cell->data_size == 1) return std::string(static_cast<const char*>(cell->data), length);
  const auto* units = static_cast<const std::uint16_t*>(cell->data);
  for (std::size_t i = 0; i < length; ++i) {
    std::uint32_t code = units[i];
    if (code >= 0xD800 && code < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000)
      code = 0x10000 + ((code - 0xD800) << 10) + (units[++i] - 0xDC00);
    appendUtf8(text, code);
  }
  return text;
}

// A column cell of rows entries (kAny for any).
std::vector<const matvar_t*> cellEntries(const ModelFile& file, const matvar_t& cell,
                                         const char* name, std::size_t rows) {
  if (cell.class_type != MAT_C_CELL || cell.rank != 2 || cell.dims[1] != 1 ||
      (rows != kAny && cell.dims[0] != rows))
    file.fail(std::string(name) + " is not a " + sizeText(rows) + "-by-1 cell (it is " +
              shapeOf(cell) + ")");
  std::vector<const matvar_t*> entries;
  for (std::size_t i = 0; i < cell.dims[0]; ++i)
    entries.push_back(Mat_VarGetCell(const_cast<matvar_t*>(&cell), static_cast<int>(i)));
  return entries;
}

std::vector<std::string> texts(const ModelFile& file, const char* name, std::size_t rows) {
  const Matvar cell = file.read(name);
  std::vector<std::string> result;
  for (const matvar_t* entry : cellEntries(file, *cell, name, rows))
    result.push_back(textOf(file, entry, name));
  return result;
}

std::vector<std::vector<double>> matrices(const ModelFile& file, const char* name,
                                          std::size_t rows, std::size_t columns) {
  const Matvar cell = file.read(name);
  std::vector<std::vector<double>> result;
  for (const matvar_t* entry : cellEntries(file, *cell, name, kAny)) {
    if (entry == nullptr) file.fail(std::string(name) + " holds an empty entry");
    result.push_back(doubles(file, *entry, name, rows, columns));
  }
  return result;
}

void readLayout(const ModelFile& file, StoredModel& model) {
  model.vocabulary = texts(file, "VOCABULARY", kAny);
  model.classNames = texts(file, "CLASSES", kAny);
  model.documentNames = texts(file, "DOCUMENTS", kAny);
  model.NW = static_cast<int>(model.vocabulary.size());
  model.ND = static_cast<int>(model.documentNames.size());
  const std::size_t NC = model.classNames.size();
  model.classTopics = counts<int>(file, "TC", 1, NC);
  for (int topics : model.classTopics) model.NT += topics;
  model.documentClass = counts<int>(file, "DOCCLASS", model.documentNames.size(), 1, true);
  for (int c : model.documentClass)
    if (static_cast<std::size_t>(c) >= NC)
      file.fail("DOCCLASS holds class " + std::to_string(c + 1) + " of " + std::to_string(NC));
  model.documentLength = counts<long long>(file, "DOCLENGTH", model.documentNames.size(), 1);
  model.wordFrequency = counts<long long>(file, "WORDFREQ", model.vocabulary.size(), 1);
}

void readResults(const ModelFile& file, StoredModel& model) {
  const auto NW = static_cast<std::size_t>(model.NW), ND = static_cast<std::size_t>(model.ND),
             NT = static_cast<std::size_t>(model.NT), NC = model.classNames.size();
  model.phi = matrices(file, "PHI", NW, NT);
  model.theta = matrices(file, "THETA", ND, NT);
  if (model.phi.size() != model.theta.size())
    file.fail("PHI holds " + std::to_string(model.phi.size()) + " samples and THETA " +
              std::to_string(model.theta.size()));
  model.loglik = doubles(file, "LOGLIK", kAny, 1);
  const Matvar alpha = file.read("ALPHAOUT");
  for (const matvar_t* entry : cellEntries(file, *alpha, "ALPHAOUT", NC)) {
    if (entry == nullptr) file.fail("ALPHAOUT holds an empty entry");
    model.classAlpha.push_back(doubles(file, *entry, "ALPHAOUT", 1, NT));
  }
  model.beta = doubles(file, "BETAOUT", 1, 1)[0];
}

void readTraces(const ModelFile& file, StoredModel& model) {
  const std::size_t N = model.loglik.size(), NC = model.classNames.size();
  model.betaTrace = doubles(file, "BETATRACE", N, 1);
  const std::vector<double> alpha = doubles(file, "ALPHATRACE", N, NC);
  for (std::size_t c = 0; c < NC; ++c)
    model.alphaTrace.emplace_back(alpha.begin() + static_cast<std::ptrdiff_t>(c * N),
                                  alpha.begin() + static_cast<std::ptrdiff_t>((c + 1) * N));
}

}  // namespace

StoredModel readModelFile(const std::string& path) {
  const ModelFile file(path);
  StoredModel model;
  readLayout(file, model);
  readResults(file, model);
  readTraces(file, model);
  return model;
}

}  // namespace velmora::cli
