// How the text format's documents become words: maximal runs of letters,
// lowercased. A letter is an ASCII letter or any byte of 0x80 and above, so
// a UTF-8 word stays whole (and keeps its case outside ASCII); everything
// else (digits, punctuation, blanks) separates words.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora::cli {

// Appends the words of text, in text order, to words.
void appendWords(std::string_view text, std::vector<std::string>& words);

}  // namespace velmora::cli
