/*
 * Turns a folder tree into a corpus with one document per file, and guards against results being
 * written into that tree. documentNames() walks the tree and sorts what it finds;
 * corpusDirectoryFiles() and readDirectoryCorpus() both start from it, so they agree on files and
 * order. readDirectoryCorpus() then feeds each file line by line to a CorpusBuilder, with the
 * label taken from the path or from a labels file matched against the same names.
 */
#include "cli/read/directory_corpus_reader.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "cli/read/corpus_builder.h"
#include "cli/read/labels_reader.h"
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
    // Two looks at the entry: own describes a link itself, status what it points to. A link to a
    // file thus passes as a file and a link to a folder fails both tests below; a link to nothing
    // sets error and stops the listing.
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
  // A missing path also ends up here, as the test is false when error is set.
  if (!fs::is_directory(directory, error))
    throw CliError(directory + ": is not a directory (--format dir reads a directory of "
                               "text files, one document each)");
  std::vector<std::string> names;
  listFiles(directory, "", names);
  // Directory iteration has no fixed order, and the binary_search in labelsByName() needs sorted
  // names. Bytes decide: "a.txt", then "a/1.txt", then "a0.txt".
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

// The labels file's documents by name; every name is a document file's.
std::unordered_map<std::string, Document> labelsByName(const std::string& labelsPath,
                                                       const std::vector<std::string>& names) {
  std::unordered_map<std::string, Document> labels;
  const auto isFile = [&](const std::string& name) {
    return std::binary_search(names.begin(), names.end(), name);
  };
  for (Document& document : readDocumentLabels(labelsPath)) {
    const std::string name = document.name;
    if (name == std::to_string(document.origin.line) && !isFile(name))
      failAt(document.origin, "expected \"name<TAB>label\": a document of --format dir is "
                              "named by its path below the directory");
    if (!isFile(name))
      failAt(document.origin, "\"" + name + "\" is no document file of the directory");
    // emplace keeps the earlier entry, whose origin the message then quotes.
    const auto [entry, added] = labels.emplace(name, document);
    if (!added)
      failAt(document.origin, "\"" + name + "\" is given a label a second time (first at " +
                                  describe(entry->second.origin) + ")");
  }
  return labels;
}

}  // namespace

void checkOutputOutsideCorpus(const std::string& directory, const std::string& outputDir) {
  std::error_code error;
  // weakly_canonical resolves links and ".." and accepts an output directory that does not exist
  // yet.
  const fs::path corpus = fs::weakly_canonical(directory, error);
  if (error) return;
  const fs::path output = fs::weakly_canonical(outputDir, error);
  if (error) return;
  // Compares whole path components: for /data/corpus, both /data/corpus/out and the directory
  // itself are refused, while /data/corpus2 differs in its last component and passes.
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
                                   const WordRule& rule, const std::string& labelsPath) {
  CorpusBuilder builder(stopwords, rule);
  const std::vector<std::string> names = documentNames(directory);
  std::unordered_map<std::string, Document> labels;
  if (!labelsPath.empty()) {
    labels = labelsByName(labelsPath, names);
    builder.addFile(labelsPath);
  }
  std::string line;
  for (const std::string& name : names) {
    const std::string path = pathOf(directory, name);
    builder.addFile(path);
    LineReader reader(path);
    if (labelsPath.empty()) {
      // No line has been read yet, so the origin is the file as a whole.
      builder.startDocument(name, labelOf(name), reader.location());
    } else {
      // labelsByName() has made sure that each line names a file; this makes sure of the reverse,
      // that each file has a line.
      const auto found = labels.find(name);
      if (found == labels.end())
        throw CliError(path + ": has no line in " + labelsPath + ", which gives every "
                       "document's label");
      builder.startDocument(name, found->second.label, found->second.origin);
    }
    while (reader.next(line)) builder.addText(line, reader.location());
  }
  return builder.take();
}

}  // namespace velmora::cli
