#include "cli/read/tokenizer.h"

namespace velmora::cli {
namespace {

bool isLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         byte >= 0x80;
}

char lowercase(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte - 'A' + 'a');
  return static_cast<char>(byte);
}

}  // namespace

void appendWords(std::string_view text, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !isLetter(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) break;
    std::string word;
    while (i < text.size() && isLetter(static_cast<unsigned char>(text[i])))
      word += lowercase(static_cast<unsigned char>(text[i++]));
    words.push_back(std::move(word));
  }
}

}  // namespace velmora::cli
