// The report's entries in a tool built with the report library.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/input_error.h"
#include "cli/read/model_directory_lock.h"
#include "cli/report/fit_report_means.h"
#include "cli/report/model_report_inputs.h"
#include "cli/report/report_entry.h"
#include "cli/report/report_file.h"
#include "modelfile/model_file_error.h"
#include "modelfile/model_file_reader.h"

namespace velmora::cli {
namespace {

// The files `velmora report` reads, as `velmora fit` writes them.
constexpr char kModelFile[] = "model.mat";
constexpr char kSummaryFile[] = "summary.json";

std::string readWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CliError(path + ": cannot read: " + std::strerror(errno));
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) throw CliError(path + ": cannot read: " + std::strerror(errno));
  return text;
}

report::ReportInputs readStoredInputs(const std::string& modelPath) {
  try {
    return storedReportInputs(modelfile::readModelFile(modelPath, modelfile::ModelUse::report));
  } catch (const modelfile::ModelFileError& bad) {
    throw CliError(bad.what());
  }
}

void requireDirectory(const std::string& directory) {
  struct stat status {};
  if (::stat(directory.c_str(), &status) != 0)
    throw CliError(directory + ": " + std::strerror(errno));
  if (!S_ISDIR(status.st_mode))
    throw CliError(directory + ": not a directory (velmora report takes the directory that "
                               "velmora fit wrote)");
}

void requireFile(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0)
    throw CliError(path + ": " + std::strerror(errno) +
                   " (velmora report needs the model.mat and summary.json that velmora fit "
                   "writes)");
  if (!S_ISREG(status.st_mode)) throw CliError(path + ": not a file");
}

// The directory's own name, for the page's title ("out" of "runs/out/",
// the current directory's of ".").
std::string titleOf(const std::string& directory) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(directory, error);
  if (error) path = directory;
  path = path.lexically_normal();
  if (path.filename().empty()) path = path.parent_path();
  return path.filename().string();
}

}  // namespace

bool reportIsBuilt() { return true; }

const char* reportNotBuiltReason() { return ""; }

void writeFitReport(const std::string& path, const std::string& outputDir,
                    const FitResults& results, const LabelledCorpus& corpus,
                    const ModelSetup& setup, const std::string& summaryPath) {
  report::ReportInputs inputs = fitReportInputs(results, corpus, setup);
  inputs.title = titleOf(outputDir);
  addRunRecord(inputs, readWholeFile(summaryPath), summaryPath);
  FitReportMeans means(results, corpus.vocabulary.size(), corpus.documents.size());
  writeReportFile(path, inputs, &means);
}

void runReport(const ReportOptions& options) {
  const std::string& directory = options.modelDir;
  requireDirectory(directory);
  // Held until report.html is written: a fit that replaced the directory
  // meanwhile would mix two models' files.
  const ModelDirectoryLock lock(directory);
  const std::string modelPath = directory + "/" + kModelFile;
  const std::string summaryPath = directory + "/" + kSummaryFile;
  requireFile(modelPath);
  requireFile(summaryPath);
  const std::string summary = readWholeFile(summaryPath);
  report::ReportInputs inputs = readStoredInputs(modelPath);
  inputs.title = titleOf(directory);
  addRunRecord(inputs, summary, summaryPath);
  const std::string target = directory + "/" + kReportFileName;
  writeReportFile(target, inputs);
  if (!options.quiet) std::fprintf(stderr, "velmora: wrote %s\n", target.c_str());
}

}  // namespace velmora::cli
