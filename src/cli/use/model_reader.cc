#include "cli/use/model_reader.h"

#include <matio.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "cli/input_error.h"
#include "cli/read/mat_structure.h"
#include "cli/write/mat_writer.h"

namespace velmora::cli {
namespace {

struct MatvarDeleter {
  void operator()(matvar_t* variable) const { Mat_VarFree(variable); }
};
using Matvar = std::unique_ptr<matvar_t, MatvarDeleter>;

std::size_t rowsOf(const matvar_t& variable) { return variable.rank >= 1 ? variable.dims[0] : 0; }
std::size_t columnsOf(const matvar_t& variable) {
  return variable.rank >= 2 ? variable.dims[1] : 1;
}
std::size_t elementsOf(const matvar_t& variable) {
  std::size_t count = 1;
  for (int k = 0; k < variable.rank; ++k) count *= variable.dims[k];
  return count;
}

void appendUtf8(std::uint32_t code, std::string& text) {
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

// model.mat, open for reading; every failure names the file and the
// variable.
class ModelFile {
 public:
  explicit ModelFile(const std::string& path) : path_(path) {
    file_ = Mat_Open(path.c_str(), MAT_ACC_RDONLY);
    if (file_ == nullptr) fail("cannot be read as a MAT file");
  }
  ~ModelFile() { Mat_Close(file_); }
  ModelFile(const ModelFile&) = delete;
  ModelFile& operator=(const ModelFile&) = delete;

  [[noreturn]] void fail(const std::string& what) const { throw CliError(path_ + ": " + what); }

  bool has(const char* name) const {
    Matvar info(Mat_VarReadInfo(file_, name));
    return info != nullptr;
  }

  // The variable with its data; a variable that is listed but cannot be
  // read whole is a file cut short or damaged.
  Matvar read(const char* name) const {
    if (!has(name)) fail(std::string("holds no ") + name);
    Matvar variable(Mat_VarRead(file_, name));
    if (variable == nullptr)
      fail(std::string("cannot read ") + name + ": the file is cut short or damaged");
    return variable;
  }

  // The double entries of a real matrix (a cell's element, or a variable).
  std::vector<double> doubles(const matvar_t& variable, const std::string& what) const {
    const std::size_t count = elementsOf(variable);
    if (variable.class_type != MAT_C_DOUBLE || variable.isComplex ||
        (count > 0 && (variable.data == nullptr || variable.data_size != sizeof(double) ||
                       variable.nbytes < count * sizeof(double))))
      fail(what + " is not a real double matrix");
    const auto* data = static_cast<const double*>(variable.data);
    return std::vector<double>(data, data + elementsOf(variable));
  }

  std::vector<std::string> textCell(const char* name) const {
    Matvar cell = read(name);
    if (cell->class_type != MAT_C_CELL) fail(std::string(name) + " is not a cell");
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < elementsOf(*cell); ++i) {
      const matvar_t* element = Mat_VarGetCell(cell.get(), static_cast<int>(i));
      texts.push_back(element == nullptr ? std::string() : text(*element, name, i));
    }
    return texts;
  }

 private:
  std::string text(const matvar_t& element, const char* name, std::size_t i) const {
    if (element.class_type != MAT_C_CHAR)
      fail(std::string(name) + "{" + std::to_string(i + 1) + "} is not text");
    std::string result;
    const std::size_t count = elementsOf(element);
    if (count == 0) return result;
    if (element.data == nullptr || (element.data_size != 1 && element.data_size != 2) ||
        element.nbytes < count * static_cast<std::size_t>(element.data_size))
      fail(std::string(name) + "{" + std::to_string(i + 1) + "} is damaged");
    if (element.data_size == 1) {
      result.assign(static_cast<const char*>(element.data), count);
      return result;
    }
    const auto* units = static_cast<const std::uint16_t*>(element.data);
    for (std::size_t k = 0; k < count; ++k) {
      std::uint32_t code = units[k];
      if (code >= 0xD800 && code < 0xDC00 && k + 1 < count)
        code = 0x10000 + ((code - 0xD800) << 10) + (units[++k] - 0xDC00);
      appendUtf8(code, result);
    }
    return result;
  }

  std::string path_;
  mat_t* file_ = nullptr;
};

void checkFormat(const ModelFile& file) {
  if (!file.has("MODELFORMAT"))
    file.fail("holds no MODELFORMAT: it was written by an earlier velmora, which did not keep "
              "what a model needs to be used again; fit the model again");
  const std::vector<double> format = file.doubles(*file.read("MODELFORMAT"), "MODELFORMAT");
  if (format.size() != 1 || format[0] != kModelFormat)
    file.fail("is model format " + (format.size() == 1 ? std::to_string(format[0]) : "?") +
              "; this velmora reads format " + std::to_string(kModelFormat));
}

std::vector<int> wholeNumbers(const ModelFile& file, const char* name, double low) {
  std::vector<int> values;
  for (double value : file.doubles(*file.read(name), name)) {
    if (!(value >= low && value <= 2147483647.0 && value == std::floor(value)))
      file.fail(std::string(name) + " holds " + std::to_string(value) +
                ", which is no whole number of " + std::to_string(static_cast<int>(low)) +
                " or more");
    values.push_back(static_cast<int>(value));
  }
  return values;
}

// The samples of PHI, NW-by-NT each, in the model's row-major order.
void readPhi(const ModelFile& file, inference::FittedModel& model) {
  Matvar cell = file.read("PHI");
  if (cell->class_type != MAT_C_CELL) file.fail("PHI is not a cell");
  if (elementsOf(*cell) == 0)
    file.fail("PHI holds no sample (the fit was run with --store-samples none); fit again "
              "with --store-samples all or mean");
  for (std::size_t s = 0; s < elementsOf(*cell); ++s) {
    const std::string what = "PHI{" + std::to_string(s + 1) + "}";
    const matvar_t* sample = Mat_VarGetCell(cell.get(), static_cast<int>(s));
    if (sample == nullptr) file.fail(what + " is missing");
    if (rowsOf(*sample) != static_cast<std::size_t>(model.NW) ||
        columnsOf(*sample) != static_cast<std::size_t>(model.NT))
      file.fail(what + " is " + std::to_string(rowsOf(*sample)) + "-by-" +
                std::to_string(columnsOf(*sample)) + " but VOCABULARY has " +
                std::to_string(model.NW) + " words and TC " + std::to_string(model.NT) +
                " topics");
    const std::vector<double> phi = file.doubles(*sample, what);
    model.wordTopicSamples.push_back(
        inference::rowMajorFromColumnMajor(phi.data(), model.NW, model.NT));
  }
}

void readAlpha(const ModelFile& file, inference::FittedModel& model) {
  Matvar cell = file.read("ALPHAOUT");
  if (cell->class_type != MAT_C_CELL || elementsOf(*cell) != model.classTopics.size())
    file.fail("ALPHAOUT is not a cell of one alpha vector per class of TC (" +
              std::to_string(model.classTopics.size()) + ")");
  for (std::size_t c = 0; c < model.classTopics.size(); ++c) {
    const std::string what = "ALPHAOUT{" + std::to_string(c + 1) + "}";
    const matvar_t* vector = Mat_VarGetCell(cell.get(), static_cast<int>(c));
    if (vector == nullptr) file.fail(what + " is missing");
    model.classAlpha.push_back(file.doubles(*vector, what));
    if (model.classAlpha.back().size() != static_cast<std::size_t>(model.NT))
      file.fail(what + " has " + std::to_string(model.classAlpha.back().size()) +
                " entries but TC has " + std::to_string(model.NT) + " topics");
  }
}

void readClasses(const ModelFile& file, inference::FittedModel& model) {
  model.classLabels = file.textCell("CLASSES");
  if (model.classLabels.size() != model.classTopics.size())
    file.fail("CLASSES has " + std::to_string(model.classLabels.size()) + " classes but TC " +
              std::to_string(model.classTopics.size()));
  model.classDocuments.assign(model.classTopics.size(), 0);
  for (int c : wholeNumbers(file, "DOCCLASS", 1)) {
    if (static_cast<std::size_t>(c) > model.classTopics.size())
      file.fail("DOCCLASS holds class " + std::to_string(c) + " but there are " +
                std::to_string(model.classTopics.size()) + " classes");
    ++model.classDocuments[static_cast<std::size_t>(c - 1)];
  }
}

}  // namespace

inference::FittedModel readModelDirectory(const std::string& directory) {
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error))
    throw CliError(directory + ": no such model directory (the output directory of velmora fit)");
  const std::string path = (std::filesystem::path(directory) / "model.mat").string();
  if (!std::filesystem::is_regular_file(path, error))
    throw CliError(path + ": missing: " + directory +
                   " is no model directory written by velmora fit");
  checkMatStructure(path);
  ModelFile file(path);
  checkFormat(file);
  inference::FittedModel model;
  model.classTopics = wholeNumbers(file, "TC", 0);
  long long NT = 0;
  for (int topics : model.classTopics) NT += topics;
  if (model.classTopics.empty() || NT == 0 || NT > 2147483647LL)
    file.fail("TC does not give a number of topics from 1 to 2^31-1");
  model.NT = static_cast<int>(NT);
  model.vocabulary = file.textCell("VOCABULARY");
  model.NW = static_cast<int>(model.vocabulary.size());
  readPhi(file, model);
  readAlpha(file, model);
  const std::vector<double> beta = file.doubles(*file.read("BETAOUT"), "BETAOUT");
  if (beta.size() != 1) file.fail("BETAOUT is not a scalar");
  model.beta = beta[0];
  readClasses(file, model);
  const std::string modelError = inference::findModelError(model);
  if (!modelError.empty()) file.fail("does not hold a model: " + modelError);
  return model;
}

}  // namespace velmora::cli
