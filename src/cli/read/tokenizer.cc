#include "cli/read/tokenizer.h"

#include "cli/read/token_pattern.h"

namespace velmora::cli {
namespace {

bool isLetter(unsigned char byte) {
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
         byte >= 0x80;
}

bool isDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

bool isWordByte(unsigned char byte, const WordRule& rule) {
  return isLetter(byte) || (rule.keepDigits && isDigit(byte));
}

char lowercase(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte - 'A' + 'a');
  return static_cast<char>(byte);
}

}  // namespace

void appendWords(std::string_view text, std::vector<std::string>& words, const WordRule& rule) {
  if (rule.pattern != nullptr) {
    rule.pattern->appendMatches(text, words);
    return;
  }
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !isWordByte(static_cast<unsigned char>(text[i]), rule)) ++i;
    if (i == text.size()) break;
    std::string word;
    bool hasLetter = false;
    while (i < text.size() && isWordByte(static_cast<unsigned char>(text[i]), rule)) {
      hasLetter = hasLetter || isLetter(static_cast<unsigned char>(text[i]));
      word += lowercase(static_cast<unsigned char>(text[i++]));
    }
    if (hasLetter) words.push_back(std::move(word));
  }
}

}  // namespace velmora::cli
