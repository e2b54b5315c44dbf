#include "cli/read/directory_corpus_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/read/corpus_builder.h"
#include "cli/read/line_reader.h"

namespace velmora::cli {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failToList(const std::string& where, const std::error_code& error) {
  throw CliError(where + ": cannot read the directory: " + error.message());
}

bool isHidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

// The document files below folder, as names relative to the corpus's
// directory (prefix "" at the top).
void listFiles(const fs::path& folder, const std::string& prefix,
               std::vector<std::string>& names) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) failToList(folder.string(), error);
  for (const fs::directory_entry& entry : entries) {
    if (isHidden(entry.path())) continue;
    const std::string name = prefix + entry.path().filename().string();
    const fs::file_status own = fs::symlink_status(entry.path(), error);
    if (error) failToList(entry.path().string(), error);
    const fs::file_status status = fs::status(entry.path(), error);
    if (error) failToList(entry.path().string(), error);
    if (fs::is_directory(status) && !fs::is_symlink(own))
      listFiles(entry.path(), name + "/", names);
    else if (fs::is_regular_file(status))
      names.push_back(name);
  }
}

std::vector<std::string> documentNames(const std::string& directory) {
  std::error_code error;
  if (!fs::is_directory(directory, error))
    throw CliError(directory + ": is not a directory (--format dir reads a directory of "
                               "text files, one document each)");
  std::vector<std::string> names;
  listFiles(directory, "", names);
  std::sort(names.begin(), names.end());
  return names;
}

std::string pathOf(const std::string& directory, const std::string& name) {
  return (fs::path(directory) / name).string();
}

std::string labelOf(const std::string& name) {
  const std::size_t folderEnd = name.find('/');
  return folderEnd == std::string::npos ? "" : name.substr(0, folderEnd);
}

}  // namespace

void checkOutputOutsideCorpus(const std::string& directory, const std::string& outputDir) {
  std::error_code error;
  const fs::path corpus = fs::weakly_canonical(directory, error);
  if (error) return;
  const fs::path output = fs::weakly_canonical(outputDir, error);
  if (error) return;
  const auto [corpusEnd, outputAt] =
      std::mismatch(corpus.begin(), corpus.end(), output.begin(), output.end());
  if (corpusEnd == corpus.end())
    throw CliError(outputDir + ": is inside the corpus directory " + directory +
                   ", whose files are the documents: write the results elsewhere");
}

std::vector<std::string> corpusDirectoryFiles(const std::string& directory) {
  std::vector<std::string> files;
  for (const std::string& name : documentNames(directory))
    files.push_back(pathOf(directory, name));
  return files;
}

LabelledCorpus readDirectoryCorpus(const std::string& directory, const StopwordSet& stopwords,
                                   const WordRule& rule) {
  CorpusBuilder builder(stopwords, rule);
  std::string line;
  for (const std::string& name : documentNames(directory)) {
    const std::string path = pathOf(directory, name);
    builder.addFile(path);
    LineReader reader(path);
    builder.startDocument(name, labelOf(name), reader.location());
    while (reader.next(line)) builder.addText(line, reader.location());
  }
  return builder.take();
}

}  // namespace velmora::cli
