// The document file of the UCI and token-list formats: line d holds
// document d (1-based) as "label" or "name<TAB>label". A document without
// a name is named by its number; an empty line is a document with the
// empty label.
#pragma once

#include <string>
#include <vector>

#include "cli/read/labelled_corpus.h"

namespace velmora::cli {

std::vector<Document> readDocumentLabels(const std::string& path);

// Documents 1..count, named by number, all with the empty label: the
// corpus of a run without a labels file.
std::vector<Document> unlabelledDocuments(long count, const SourceLocation& origin);

}  // namespace velmora::cli
