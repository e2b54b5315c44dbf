/*
 * Turns what a parse left over into one "Did you mean" sentence. suggestOptions takes the first
 * leftover written as a long option, strips it to its bare name and has closeNames match it
 * against the command's own long names. Names travel without dashes until the sentence is put
 * together.
 */
#include "cli/option_suggestion.h"

#include <algorithm>
#include <vector>

namespace velmora::cli {
namespace {

// Levenshtein distance kept in one row: after pass i, row[j] is the cost of turning the first i
// characters of a into the first j of b. "burnn" to "burnin" costs 1, the inserted i.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous pass's row[j - 1], which the inner loop has already overwritten.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The long names of the command's options, without their dashes.
std::vector<std::string> longNames(const CLI::App& command) {
  std::vector<std::string> names;
  for (const CLI::Option* option : command.get_options())
    for (const std::string& name : option->get_lnames()) names.push_back(name);
  return names;
}

// "--topics=10" and "--topics" give "topics"; an argument that is no
// option gives "".
std::string unknownName(const std::string& argument) {
  if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) return "";
  // Without '=' find gives npos, and the still huge count makes substr run to the end; "--=5"
  // gives "" and is skipped.
  return argument.substr(2, argument.find('=') - 2);
}

bool endsWithWord(const std::string& name, const std::string& word) {
  return name.size() > word.size() &&
         name.compare(name.size() - word.size(), word.size(), word) == 0 &&
         name[name.size() - word.size() - 1] == '-';
}

// Names of which unknown is the last word ("topics": "shared-topics"),
// else names that hold it, else the nearest in spelling.
std::vector<std::string> closeNames(const std::string& unknown,
                                    const std::vector<std::string>& names) {
  std::vector<std::string> ending, holding;
  for (const std::string& name : names) {
    if (endsWithWord(name, unknown)) ending.push_back(name);
    if (name.find(unknown) != std::string::npos) holding.push_back(name);
  }
  if (!ending.empty()) return ending;
  if (!holding.empty()) return holding;
  // One above the greatest distance accepted, so a first name must beat it: 5 letters allow 2
  // edits, 12 allow 4. Ties count only once a name is in.
  std::size_t best = std::max<std::size_t>(2, unknown.size() / 3) + 1;
  std::vector<std::string> nearest;
  for (const std::string& name : names) {
    const std::size_t distance = editDistance(unknown, name);
    if (distance < best) {
      best = distance;
      nearest = {name};
    } else if (distance == best && !nearest.empty()) {
      nearest.push_back(name);
    }
  }
  return nearest;
}

}  // namespace

std::string suggestOptions(const CLI::App& command) {
  for (const std::string& argument : command.remaining()) {
    const std::string unknown = unknownName(argument);
    if (unknown.empty()) continue;
    const std::vector<std::string> names = closeNames(unknown, longNames(command));
    // The first unknown option decides: when nothing is near it, later ones are not tried.
    if (names.empty()) return "";
    std::string text = "Did you mean ";
    for (std::size_t i = 0; i < names.size(); ++i)
      text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + ("--" + names[i]);
    return text + "?\n";
  }
  return "";
}

}  // namespace velmora::cli
