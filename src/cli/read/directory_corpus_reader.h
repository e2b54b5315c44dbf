// The dir format: a directory of text files, one document each. A file
// directly in the directory has the empty label (the shared class, so a
// directory without subfolders is plain LDA over the shared block); a
// file in a subfolder, at any depth, has the name of the first-level
// subfolder as its label ("sport/2024/match.txt" is of class "sport").
// The document's name is its path below the directory, with "/" between
// folders. Files and folders whose names start with "." are left out
// (editors' and systems' own files); a symbolic link to a file counts as
// that file, one to a folder is not followed (it could lead back up), and
// anything but regular files and folders is left out. The
// documents come in the byte order of their names, so the same directory
// gives the same corpus on every file system. Each file is read as the
// text format reads a line (line_reader.h: UTF-8, no NUL byte, no CR
// alone), its words split by the same rule.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"
#include "cli/read/stopwords.h"
#include "cli/read/tokenizer.h"

namespace velmora::cli {

// The document files of the directory, in the corpus's order, as paths
// that begin with directory. Throws CliError naming the directory when it
// is not one or cannot be read.
std::vector<std::string> corpusDirectoryFiles(const std::string& directory);

// Refuses an output directory inside the corpus directory, where the
// results would be documents of the next run.
void checkOutputOutsideCorpus(const std::string& directory, const std::string& outputDir);

// With a labels file (labelsPath not empty) the labels come from it, not
// from the subfolders: one line "name<TAB>label" per document file, the
// name its path below the directory. A file without a line, a line that
// names no file of the directory, a line without a name and a name given
// twice are refused with their place.
LabelledCorpus readDirectoryCorpus(const std::string& directory, const StopwordSet& stopwords,
                                   const WordRule& rule = {},
                                   const std::string& labelsPath = "");

}  // namespace velmora::cli
