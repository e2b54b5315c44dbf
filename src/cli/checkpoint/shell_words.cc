/*
 * Makes a path fit to paste into a shell. isPlain lists the characters that may stand bare; a word
 * with another character, or an empty one, is put in single quotes.
 */
#include "cli/checkpoint/shell_words.h"

namespace velmora::cli {
namespace {

bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '/' || c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == ':' ||
         c == '@' || c == '%';
}

}  // namespace

// A path that begins with '-' would be read as an option: "./" goes first.
std::string shellWord(const std::string& path) {
  const std::string text = !path.empty() && path[0] == '-' ? "./" + path : path;
  bool plain = !text.empty();
  for (char c : text) plain = plain && isPlain(c);
  if (plain) return text;
  std::string quoted = "'";
  // An inner quote closes the quoted text, adds an escaped quote and opens it again: it's becomes
  // 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string resumeCommandFor(const std::string& outputDir) {
  return "velmora resume " + shellWord(outputDir);
}

}  // namespace velmora::cli
